#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Glintpane {

class DisplayConnectionX11;

// Tells when the RandR monitors of DISPLAY's X screen may have changed: a monitor
// defined or removed at run time (xrandr --setmonitor), a new mode, a new primary.
// The server says so on a connection of this object's own, read on the event loop:
// RRScreenChangeNotify for a change of the outputs, and for a monitor defined or
// removed only a ConfigureNotify of the root window. Qt's screens are not asked, they
// follow such changes late or not at all. What changed is read from the server
// (MonitorLayoutX11).
class MonitorChangesX11 : public QObject
{
    Q_OBJECT

public:
    // Throws CaptureError when the display cannot be reached or has no RandR.
    explicit MonitorChangesX11(QObject *parent = nullptr);
    ~MonitorChangesX11() override;

Q_SIGNALS:
    void changed();

private:
    void readEvents();

    std::unique_ptr<DisplayConnectionX11> m_connection;
    QSocketNotifier *m_notifier = nullptr;
    int m_eventBase = 0;
};

} // namespace Glintpane
