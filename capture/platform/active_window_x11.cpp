#include "capture/platform/active_window_x11.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/display_connection_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Glintpane {

namespace {

Window managersActiveWindow(DisplayConnectionX11 &connection)
{
    Display *display = connection.display();
    const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (property == None)
        return None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    Window window = None;
    if (XGetWindowProperty(display, connection.root(), property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        window = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return window;
}

Window focusedWindow(DisplayConnectionX11 &connection)
{
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(connection.display(), &focus, &revertTo);
    return focus == PointerRoot ? None : focus;
}

Window topLevelOf(DisplayConnectionX11 &connection, Window window)
{
    const QString gone = QStringLiteral("The active window is gone");
    for (;;) {
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        const Status ok = XQueryTree(connection.display(), window, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        connection.checkErrors(gone);
        if (!ok)
            throw CaptureError(gone);
        if (parent == connection.root() || parent == None)
            return window;
        window = parent;
    }
}

} // namespace

QRect ActiveWindowX11::area(DisplayConnectionX11 &connection)
{
    Window window = managersActiveWindow(connection);
    if (window == None)
        window = focusedWindow(connection);
    connection.checkErrors(QStringLiteral("The active window could not be found"));
    if (window == None || window == connection.root())
        throw CaptureError(QStringLiteral("No window is active"));

    const Window topLevel = topLevelOf(connection, window);
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(connection.display(), topLevel, &attributes);
    connection.checkErrors(QStringLiteral("The active window is gone"));
    if (!ok)
        throw CaptureError(QStringLiteral("The active window is gone"));
    if (attributes.map_state != IsViewable)
        throw CaptureError(QStringLiteral("The active window is not shown"));
    // The top-level window's position is relative to the root; its border is drawn
    // around that rectangle.
    const int border = attributes.border_width;
    const QRect onScreen =
        QRect(attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border) &
        connection.rootArea();
    if (onScreen.isEmpty())
        throw CaptureError(QStringLiteral("The active window is off the screen"));
    return onScreen;
}

} // namespace Glintpane
