#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace Glintpane {

class DisplayConnectionX11;

// The monitors of an X display as RandR describes them, in the display's own pixels,
// and the order in which they are numbered for capture.
class MonitorLayoutX11
{
public:
    struct Monitor
    {
        QString name;
        QRect area;
        bool primary = false;
    };

    // screenNames: the application's screens in its own order (Qt names a screen on X11
    // after its RandR monitor), or empty when the application does not show on this
    // display; the RandR order with the primary monitor first is used then.
    MonitorLayoutX11(DisplayConnectionX11 &connection, QStringList screenNames);

    int count() const;
    // The native area of the monitor with that index (a peer's, any number); throws
    // CaptureError when there is no such monitor.
    QRect area(qint64 index) const;

private:
    QList<Monitor> m_monitors;
    QStringList m_screenNames;
};

} // namespace Glintpane
