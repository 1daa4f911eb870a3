#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace Glintpane {

// Decoding of image files that anyone may have made: a peer, an imported file. A file
// of a few KB can claim a picture of many millions of pixels, so what a decode may
// allocate is bounded by what is shown, never by what the file claims.

// No decode allocates an image of more pixels than this (256 MiB at 4 bytes a pixel):
// room for screenshots of several 4K screens side by side.
constexpr qint64 maxDecodedPixels = 8192LL * 8192;

// `full` scaled down to fit within `bound`, keeping its aspect (a side of 0 or less
// leaves that side free); never scaled up; at least one pixel a side.
QSize sizeWithin(QSize full, QSize bound);

// The file's image scaled down, keeping its aspect, to fit within `bound` (a side of 0
// or less leaves that side free); never scaled up. A PNG is decoded row by row and
// scaled as it comes, so whatever its size it takes only a row and the result in
// memory; other formats are scaled while decoding where the codec can (JPEG) and are
// refused when their full size is above maxDecodedPixels. A null image (and the reason
// in `error`) when the file cannot be read or is too large.
QImage decodeImageWithin(const QString &path, QSize bound, QString *error = nullptr);

// The file's whole image at its own size (for the editor and the clipboard), refused as
// above when it has more than maxDecodedPixels pixels.
QImage decodeWholeImage(const QString &path, QString *error = nullptr);

// Keeps every decode through Qt's own readers (the views' plain image sources among
// them) within maxDecodedPixels; called once at start-up.
void limitImageDecoding();

} // namespace Glintpane
