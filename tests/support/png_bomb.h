#pragma once

#include <QByteArray>
#include <QColor>

// A PNG of one colour that claims `width` x `height` pixels in a few KB (one bit a
// pixel, every row the same): what a hostile peer sends to make the receiver decode
// far more than it shows. Made row by row, never whole.
QByteArray pngBomb(quint32 width, quint32 height, QColor colour);
