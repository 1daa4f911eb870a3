#pragma once

#include <QByteArray>
#include <QImage>

namespace Glintpane {

// The PNG encoder of earlier builds, kept so that the capture benchmark can show the
// road those builds took: always RGB with the "up" filter, zlib at its fastest level,
// in parallel strips joined by full flushes into one zlib stream. image is
// Format_RGB32 or Format_ARGB32 (alpha is dropped). Throws CaptureError.
class LegacyPngEncoder
{
public:
    static QByteArray encode(const QImage &image);
};

} // namespace Glintpane
