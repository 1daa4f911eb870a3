#pragma once

#include <QImage>
#include <QRectF>
#include <QSet>
#include <QString>

namespace Glintpane {

// The editor's result applied to an image: turned by quarter turns counter-clockwise,
// then flipped, then cut to `crop`, given in fractions (0 to 1) of the turned and
// flipped image. An empty crop keeps the whole image. A square crop comes out with
// equal sides whatever the rounding of the fractions.
QImage applyImageEdit(const QImage &source, int quarterTurns, bool flipHorizontally, bool flipVertically,
                      const QRectF &crop, bool square = false);

// Whether any pixel of the image is not fully opaque; every pixel is looked at, so a
// single transparent one is found.
bool hasTransparency(const QImage &image);

// Writes an edited image back over its Gallery file in the file's own format: PNG for
// "png" (kept transparent where the image is), JPEG of quality 90 for "jpg" and
// "jpeg"; any other format becomes a JPEG under a free name with the extension "jpg"
// in the same folder, never one of the `taken` paths (those of the Gallery's items,
// whose files may be gone), and the caller removes the old file once the item names
// the new one. The new bytes go to a temporary file that
// replaces the target only once complete, so a failed write keeps the original whole.
// Gives the path written; throws FileSystemError when the image cannot be written.
QString writeEditedImage(const QString &path, const QImage &image, const QSet<QString> &taken = {});

} // namespace Glintpane
