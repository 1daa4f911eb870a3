#pragma once

#include <QRect>

// The two-monitor desktop of the capture tests, on an X screen of 3200x1080: RandR
// splits it into L (1920x1080 at 0,0, primary) and R (1280x720 at 1920,0); the corner
// below R belongs to no monitor. Qt lists L first, as the application numbers them.
struct TestMonitorsX11
{
    static constexpr QRect left{0, 0, 1920, 1080};
    static constexpr QRect right{1920, 0, 1280, 720};
    static constexpr QRect uncovered{1920, 720, 1280, 360};

    // Defines the monitors on $DISPLAY; must run before Qt connects to it. False when
    // xrandr failed.
    static bool define();
};
