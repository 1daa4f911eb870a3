#include "capture/platform/monitor_layout_x11.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/display_connection_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace Glintpane {

namespace {

QList<MonitorLayoutX11::Monitor> readMonitors(DisplayConnectionX11 &connection)
{
    Display *display = connection.display();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Monitors came with RandR 1.5; an older server shows its whole root as one.
    const bool hasMonitors = XRRQueryExtension(display, &eventBase, &errorBase) &&
                             XRRQueryVersion(display, &major, &minor) && (major > 1 || minor >= 5);
    if (!hasMonitors)
        return {{QString(), connection.rootArea(), true}};

    // A monitor defined on the primary output is the primary one, flagged or not (as the
    // desktop and Qt take it): xrandr's --primary sets the output's flag alone.
    const RROutput primaryOutput = XRRGetOutputPrimary(display, connection.root());
    int count = 0;
    XRRMonitorInfo *infos = XRRGetMonitors(display, connection.root(), True, &count);
    QList<MonitorLayoutX11::Monitor> monitors;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo &info = infos[i];
        const bool onPrimaryOutput =
            primaryOutput != None && std::find(info.outputs, info.outputs + info.noutput, primaryOutput) !=
                                         info.outputs + info.noutput;
        char *name = XGetAtomName(display, info.name);
        monitors.append({QString::fromUtf8(name ? name : ""), QRect(info.x, info.y, info.width, info.height),
                         info.primary != 0 || onPrimaryOutput});
        XFree(name);
    }
    if (infos)
        XRRFreeMonitors(infos);
    connection.checkErrors(QStringLiteral("The monitors could not be read"));
    std::stable_partition(monitors.begin(), monitors.end(),
                          [](const auto &monitor) { return monitor.primary; });
    return monitors;
}

} // namespace

MonitorLayoutX11::MonitorLayoutX11(DisplayConnectionX11 &connection) : m_monitors(readMonitors(connection))
{
}

int MonitorLayoutX11::count() const
{
    return static_cast<int>(m_monitors.size());
}

QRect MonitorLayoutX11::area(qint64 index) const
{
    if (index < 0 || index >= count())
        throw CaptureError(
            QStringLiteral("There is no monitor %1 (this display has %2)").arg(index).arg(count()));
    return m_monitors.at(index).area;
}

} // namespace Glintpane
