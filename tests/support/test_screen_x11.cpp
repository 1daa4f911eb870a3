#include "test_screen_x11.h"

#include <stdexcept>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

TestScreenX11::TestScreenX11()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        throw std::runtime_error("the test has no X display");
    m_root = DefaultRootWindow(m_display);
}

TestScreenX11::~TestScreenX11()
{
    setActiveWindow(0);
    for (const unsigned long pixmap : std::as_const(m_pixmaps))
        XFreePixmap(m_display, pixmap);
    XCloseDisplay(m_display);
}

QImage TestScreenX11::pattern(QSize size, int tag)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0xf) << 4 | ((y >> 8) & 0x3) << 2 | (tag & 0x3));
    }
    return image;
}

unsigned long TestScreenX11::addWindow(QPoint position, const QImage &picture, unsigned long parent)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const int screen = DefaultScreen(m_display);
    const int depth = DefaultDepth(m_display, screen);
    const auto width = static_cast<unsigned>(pixels.width());
    const auto height = static_cast<unsigned>(pixels.height());
    const Pixmap pixmap = XCreatePixmap(m_display, m_root, width, height, static_cast<unsigned>(depth));
    m_pixmaps.append(pixmap);
    XImage *image =
        XCreateImage(m_display, DefaultVisual(m_display, screen), static_cast<unsigned>(depth), ZPixmap, 0,
                     const_cast<char *>(reinterpret_cast<const char *>(pixels.constBits())), width, height,
                     32, static_cast<int>(pixels.bytesPerLine()));
    const GC gc = XCreateGC(m_display, pixmap, 0, nullptr);
    XPutImage(m_display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(m_display, gc);
    image->data = nullptr;
    XDestroyImage(image);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = pixmap;
    const Window window = XCreateWindow(m_display, parent ? parent : m_root, position.x(), position.y(),
                                        width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixmap, &attributes);
    XMapRaised(m_display, window);
    XSync(m_display, False);
    return window;
}

unsigned long TestScreenX11::addWindow(const QRect &area, const QColor &colour, unsigned long parent)
{
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(colour);
    return addWindow(area.topLeft(), picture, parent);
}

void TestScreenX11::unmapWindow(unsigned long window)
{
    XUnmapWindow(m_display, window);
    XSync(m_display, False);
}

void TestScreenX11::destroyWindow(unsigned long window)
{
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

void TestScreenX11::setInputFocus(unsigned long window)
{
    XSetInputFocus(m_display, window ? window : None, RevertToNone, CurrentTime);
    XSync(m_display, False);
}

void TestScreenX11::setActiveWindow(unsigned long window)
{
    const Atom property = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    if (window) {
        const unsigned long value = window;
        XChangeProperty(m_display, m_root, property, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
    } else {
        XDeleteProperty(m_display, m_root, property);
    }
    XSync(m_display, False);
}

void TestScreenX11::movePointer(QPoint position)
{
    XWarpPointer(m_display, None, m_root, 0, 0, 0, 0, position.x(), position.y());
    XSync(m_display, False);
}
