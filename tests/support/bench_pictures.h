#pragma once

#include <QImage>
#include <QSize>

// Screen contents for the capture benchmarks, the same in every run.
struct BenchPictures
{
    // Smooth colour fields with sensor-like noise: what a photo or a video frame looks
    // like to a PNG encoder.
    static QImage photoLike(QSize size);
    // Document windows: a title bar and columns of text lines on white.
    static QImage textLike(QSize size);
    // A desktop: a shaded wallpaper, a panel with a clock, and overlapping windows of
    // text, a terminal and a form with coloured buttons.
    static QImage desktopLike(QSize size);
};
