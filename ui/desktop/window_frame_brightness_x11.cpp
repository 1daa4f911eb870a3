#include "ui/desktop/window_frame_brightness_x11.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Glintpane {

void WindowFrameBrightnessX11::apply(QWindow &window, Brightness brightness)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    Display *display = x11->display();
    const QByteArray variant = brightness == Brightness::dark ? "dark" : "light";
    XChangeProperty(display, static_cast<::Window>(window.winId()),
                    XInternAtom(display, "_GTK_THEME_VARIANT", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(variant.constData()), int(variant.size()));
    XFlush(display);
}

} // namespace Glintpane
