#pragma once

#include "ui/desktop/window_frame_brightness.h"

namespace Glintpane {

// Asks the window manager for a light or dark frame through the _GTK_THEME_VARIANT
// property, which Mutter and other GTK-minded window managers honour. On Wayland and
// under window managers that ignore the property the frame keeps its look.
class WindowFrameBrightnessX11 : public WindowFrameBrightness
{
public:
    void apply(QWindow &window, Brightness brightness) override;
};

} // namespace Glintpane
