#include "capture/platform/cursor_overlay_x11.h"

#include "capture/platform/display_connection_x11.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace Glintpane {

namespace {

// The cursor's pixels are premultiplied ARGB: over = source + target * (1 - alpha).
int over(unsigned long source, int shift, int target, int inverseAlpha)
{
    return std::min(255, static_cast<int>((source >> shift) & 0xff) + (target * inverseAlpha + 127) / 255);
}

} // namespace

bool CursorOverlayX11::draw(DisplayConnectionX11 &connection, QImage &image, QPoint origin)
{
    Display *display = connection.display();
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return false;
    // On a display of several X screens the pointer may be on another one; its
    // position would then be read as a place on this screen.
    Window pointerRoot = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, connection.root(), &pointerRoot, &child, &rootX, &rootY, &windowX, &windowY,
                       &buttons))
        return connection.succeeded();
    XFixesCursorImage *cursor = XFixesGetCursorImage(display);
    if (!connection.succeeded() || !cursor) {
        if (cursor)
            XFree(cursor);
        return false;
    }
    const QPoint topLeft = QPoint(cursor->x - cursor->xhot, cursor->y - cursor->yhot) - origin;
    for (int y = 0; y < cursor->height; ++y) {
        const int targetY = topLeft.y() + y;
        if (targetY < 0 || targetY >= image.height())
            continue;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(targetY));
        for (int x = 0; x < cursor->width; ++x) {
            const int targetX = topLeft.x() + x;
            if (targetX < 0 || targetX >= image.width())
                continue;
            // Each pixel is 32 bits of ARGB held in an unsigned long.
            const unsigned long pixel = cursor->pixels[y * cursor->width + x];
            const int inverseAlpha = 255 - static_cast<int>((pixel >> 24) & 0xff);
            const QRgb target = line[targetX];
            line[targetX] = qRgb(over(pixel, 16, qRed(target), inverseAlpha),
                                 over(pixel, 8, qGreen(target), inverseAlpha),
                                 over(pixel, 0, qBlue(target), inverseAlpha));
        }
    }
    XFree(cursor);
    return true;
}

} // namespace Glintpane
