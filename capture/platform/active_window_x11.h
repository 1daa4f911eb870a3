#pragma once

#include <QRect>

namespace Glintpane {

class DisplayConnectionX11;

// Finds the window the user works in: the window manager's active window
// (_NET_ACTIVE_WINDOW), else the window with the input focus, climbed up to its
// top-level window, the child of the root. Under a reparenting window manager that is
// the frame, so the title bar and borders are in the image, as the user sees the window.
class ActiveWindowX11
{
public:
    // The window's on-screen area in root coordinates, cut to the screen.
    // Throws CaptureError when no window is active, it is gone, hidden or off the screen.
    static QRect area(DisplayConnectionX11 &connection);
};

} // namespace Glintpane
