#pragma once

#include <QImage>
#include <QPoint>

namespace Glintpane {

class DisplayConnectionX11;

// Draws the mouse pointer into a grab of the screen: X leaves it out of every image.
class CursorOverlayX11
{
public:
    // image shows the root area whose top-left corner is origin. Answers false, leaving
    // the image as it was, when the display cannot tell the pointer's image (no XFixes).
    // A pointer on another X screen than the connection's leaves the image as it was.
    static bool draw(DisplayConnectionX11 &connection, QImage &image, QPoint origin);
};

} // namespace Glintpane
