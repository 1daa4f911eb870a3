#include "support/test_monitors_x11.h"

#include <cstdlib>

bool TestMonitorsX11::define()
{
    // R is defined first, so RandR lists it first; L takes the screen's output and is
    // made primary.
    return std::system("xrandr --setmonitor R 1280/339x720/190+1920+0 none >/dev/null"
                       " && xrandr --setmonitor L 1920/508x1080/286+0+0 screen >/dev/null"
                       " && xrandr --output screen --primary") == 0;
}
