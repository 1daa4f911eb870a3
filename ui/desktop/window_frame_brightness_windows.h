#pragma once

#include "ui/desktop/window_frame_brightness.h"

namespace Glintpane {

// The immersive dark mode of the window frame (Windows 10 1809 and later).
class WindowFrameBrightnessWindows : public WindowFrameBrightness
{
public:
    void apply(QWindow &window, Brightness brightness) override;
};

} // namespace Glintpane
