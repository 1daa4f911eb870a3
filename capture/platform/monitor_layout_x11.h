#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace Glintpane {

class DisplayConnectionX11;

// The monitors of an X display as its server's RandR lists them now, in the display's own
// pixels, numbered for capture: the primary first, the others in RandR's order. Qt's
// screens are not asked: they follow monitors defined at run time late or not at all.
class MonitorLayoutX11
{
public:
    struct Monitor
    {
        QString name;
        QRect area;
        bool primary = false;
    };

    // Asks the server through `connection`; throws CaptureError when it fails.
    explicit MonitorLayoutX11(DisplayConnectionX11 &connection);

    int count() const;
    // The native area of the monitor with that index (a peer's, any number); throws
    // CaptureError when there is no such monitor.
    QRect area(qint64 index) const;

private:
    QList<Monitor> m_monitors;
};

} // namespace Glintpane
