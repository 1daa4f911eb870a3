#pragma once

class QWindow;

namespace Glintpane {

enum class Brightness { light, dark };

// The look of the window frame that the desktop draws around our content.
class WindowFrameBrightness
{
public:
    virtual ~WindowFrameBrightness() = default;
    virtual void apply(QWindow &window, Brightness brightness) = 0;
};

// The desktop's current light or dark look, judged from the system palette (Qt 6.4
// has no colour-scheme query of its own).
Brightness platformBrightness();

} // namespace Glintpane
