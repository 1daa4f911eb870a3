#include "capture/platform/monitor_layout_x11.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/display_connection_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <utility>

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

    int count = 0;
    XRRMonitorInfo *infos = XRRGetMonitors(display, connection.root(), True, &count);
    QList<MonitorLayoutX11::Monitor> monitors;
    for (int i = 0; i < count; ++i) {
        char *name = XGetAtomName(display, infos[i].name);
        monitors.append({QString::fromUtf8(name ? name : ""),
                         QRect(infos[i].x, infos[i].y, infos[i].width, infos[i].height),
                         infos[i].primary != 0});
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

MonitorLayoutX11::MonitorLayoutX11(DisplayConnectionX11 &connection, QStringList screenNames)
    : m_monitors(readMonitors(connection)), m_screenNames(std::move(screenNames))
{
}

int MonitorLayoutX11::count() const
{
    return m_screenNames.isEmpty() ? static_cast<int>(m_monitors.size())
                                   : static_cast<int>(m_screenNames.size());
}

QRect MonitorLayoutX11::area(qint64 index) const
{
    if (index < 0 || index >= count())
        throw CaptureError(
            QStringLiteral("There is no monitor %1 (this display has %2)").arg(index).arg(count()));
    if (m_screenNames.isEmpty())
        return m_monitors.at(index).area;
    const QString &name = m_screenNames.at(index);
    const auto found = std::find_if(m_monitors.cbegin(), m_monitors.cend(),
                                    [&name](const Monitor &monitor) { return monitor.name == name; });
    // A single screen without a RandR name is the whole root (a server without RandR).
    if (found == m_monitors.cend() && m_monitors.size() == 1 && m_monitors.front().name.isEmpty())
        return m_monitors.front().area;
    if (found == m_monitors.cend())
        throw CaptureError(QStringLiteral("The display has no monitor named \"%1\"").arg(name));
    return found->area;
}

} // namespace Glintpane
