#pragma once

#include "support/test_monitors_x11.h"
#include "support/test_screen_x11.h"

#include <QImage>
#include <QPainter>
#include <QRect>

// What a capture peer shows on its display, for the peer to paint and for the tests to
// compare with: a known picture per monitor and, over the first one, the active window
// with a picture of its own.
struct CapturePeerScreen
{
    static constexpr QRect activeWindow{300, 200, 400, 300};

    static QImage window() { return TestScreenX11::pattern(activeWindow.size(), 3); }
    // What each monitor's own background shows.
    static QImage background(int monitor)
    {
        return monitor == 0 ? TestScreenX11::pattern(TestMonitorsX11::left.size(), 1)
                            : TestScreenX11::pattern(TestMonitorsX11::right.size(), 2);
    }
    // What a capture of the monitor must show: its background and the windows over it.
    static QImage monitor(int monitor)
    {
        QImage picture = background(monitor).convertToFormat(QImage::Format_RGB32);
        if (monitor == 0)
            QPainter(&picture).drawImage(activeWindow.topLeft(), window());
        return picture;
    }
    static QRect monitorArea(int monitor)
    {
        return monitor == 0 ? TestMonitorsX11::left : TestMonitorsX11::right;
    }
};
