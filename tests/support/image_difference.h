#pragma once

#include <QImage>
#include <QRect>

// The smallest rectangle holding every pixel in which two images of one size differ
// (empty when they are the same).
QRect differingArea(const QImage &a, const QImage &b);
