#pragma once

#include "ui/desktop/window_frame_brightness.h"

#include <QList>

using namespace Glintpane;

// Records every brightness handed to the window frame.
class FakeWindowFrameBrightness : public WindowFrameBrightness
{
public:
    QList<Brightness> applied;

    void apply(QWindow &, Brightness brightness) override { applied << brightness; }
};
