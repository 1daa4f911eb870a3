// An image file as a peer sends it or the user imports it, decoded as the gallery
// decodes it for a thumbnail or a view. The first byte picks the file's suffix (a
// file's name may say anything about its content), the next two the bound it is shown
// within; the rest is the file. A decoded image must fit the bound and the pixel limit;
// a refused one must say why; without a bound it has the size of the whole image.

#include "capture/gallery/image_decoding.h"
#include "fuzz/fuzz_support.h"

#include <QFile>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Glintpane;

namespace {

void require(bool condition, const char *what, QSize size = {})
{
    if (condition)
        return;
    std::fprintf(stderr, "%s (%dx%d)\n", what, size.width(), size.height());
    std::abort();
}

QString filePath(uint8_t pick)
{
    static const std::array<QString, 6> names = {
        QStringLiteral("image"),     QStringLiteral("image.png"), QStringLiteral("image.jpg"),
        QStringLiteral("image.gif"), QStringLiteral("image.ico"), QStringLiteral("image.bmp"),
    };
    return FuzzSupport::scratchPath(names.at(pick % names.size()));
}

// A side of 0 is left free; the sides shown are up to a few hundred pixels.
int boundSide(uint8_t byte)
{
    return byte % 8 == 0 ? 0 : byte * 2;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::makeApplication("fuzz_image_decoding");
    limitImageDecoding();
    // Qt's readers warn about every broken file; thousands a second say nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QString path = filePath(data[0]);
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input cannot be written");
        require(file.write(reinterpret_cast<const char *>(data) + 3, qint64(size - 3)) == qint64(size - 3),
                "the input cannot be written");
    }
    const QSize bound(boundSide(data[1]), boundSide(data[2]));
    QString error;
    const QImage image = decodeImageWithin(path, bound, &error);
    if (image.isNull()) {
        require(!error.isEmpty(), "an image refused without a reason");
    } else {
        require(bound.width() <= 0 || image.width() <= bound.width(), "wider than its bound", image.size());
        require(bound.height() <= 0 || image.height() <= bound.height(), "taller than its bound",
                image.size());
        require(qint64(image.width()) * image.height() <= maxDecodedPixels, "over the pixel limit",
                image.size());
    }
    if (bound.width() <= 0 && bound.height() <= 0) {
        // Unbounded, the row decoder of PNGs and Qt's readers (the editor's and the
        // clipboard's road) must see the same picture size when both read the file.
        const QImage whole = decodeWholeImage(path);
        require(image.isNull() || whole.isNull() || whole.size() == image.size(),
                "the whole image differs in size from the unbounded one", whole.size());
    }
    QFile::remove(path);
    return 0;
}
