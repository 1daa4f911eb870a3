#include "capture/platform/monitor_changes_x11.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/display_connection_x11.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace Glintpane {

MonitorChangesX11::MonitorChangesX11(QObject *parent)
    : QObject(parent), m_connection(std::make_unique<DisplayConnectionX11>())
{
    Display *display = m_connection->display();
    int errorBase = 0;
    if (!XRRQueryExtension(display, &m_eventBase, &errorBase))
        throw CaptureError(QStringLiteral("The X display has no RandR: its monitors cannot be watched"));
    XRRSelectInput(display, m_connection->root(), RRScreenChangeNotifyMask);
    XSelectInput(display, m_connection->root(), StructureNotifyMask);
    m_connection->checkErrors(QStringLiteral("The monitors cannot be watched"));
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MonitorChangesX11::readEvents);
    // What came in while the selection was answered lies in Xlib's queue already.
    readEvents();
}

MonitorChangesX11::~MonitorChangesX11() = default;

void MonitorChangesX11::readEvents()
{
    Display *display = m_connection->display();
    bool changedNow = false;
    // XPending reads what the socket holds without waiting for more.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        changedNow =
            changedNow || event.type == m_eventBase + RRScreenChangeNotify || event.type == ConfigureNotify;
    }
    if (changedNow)
        Q_EMIT changed();
}

} // namespace Glintpane
