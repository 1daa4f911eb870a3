#include "capture/gallery/image_edit.h"

#include "capture/files/file_errors.h"
#include "capture/files/free_file_paths.h"
#include "capture/files/move_into_place.h"
#include "core/records/file_kinds.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>

namespace Glintpane {

QImage applyImageEdit(const QImage &source, int quarterTurns, bool flipHorizontally, bool flipVertically,
                      const QRectF &crop, bool square)
{
    QImage image = source;
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns != 0)
        image = image.transformed(QTransform().rotate(-90.0 * turns));
    if (flipHorizontally || flipVertically)
        image = image.mirrored(flipHorizontally, flipVertically);
    if (crop.isEmpty())
        return image;
    const QRectF bounds(0, 0, 1, 1);
    const QRectF kept = crop.intersected(bounds);
    QRect pixels = QRect(qRound(kept.left() * image.width()), qRound(kept.top() * image.height()),
                         qRound(kept.width() * image.width()), qRound(kept.height() * image.height()))
                       .intersected(image.rect());
    if (square) {
        const int side = std::min(pixels.width(), pixels.height());
        pixels.setSize(QSize(side, side));
    }
    if (pixels.isEmpty())
        return image;
    return image.copy(pixels);
}

bool hasTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

namespace {

QByteArray encode(const QImage &image, bool png)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool written = false;
    if (png) {
        const QImage kept = hasTransparency(image) ? image.convertToFormat(QImage::Format_ARGB32)
                                                   : image.convertToFormat(QImage::Format_RGB32);
        written = kept.save(&buffer, "PNG");
    } else {
        written = image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90);
    }
    if (!written || bytes.isEmpty())
        throw FileSystemError(QStringLiteral("The edited image could not be encoded"), QString());
    return bytes;
}

void replaceAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileSystemError(QStringLiteral("Could not open file: ") + file.errorString(), path);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        throw FileSystemError(QStringLiteral("Could not write file: ") + file.errorString(), path);
    }
    if (!file.commit())
        throw FileSystemError(QStringLiteral("Could not write file: ") + file.errorString(), path);
}

} // namespace

QString writeEditedImage(const QString &path, const QImage &image, const QSet<QString> &taken)
{
    if (image.isNull())
        throw FileSystemError(QStringLiteral("The edited image is empty"), path);
    const QString extension = fileExtension(QFileInfo(path).fileName());
    if (extension == QLatin1String("png")) {
        replaceAtomically(path, encode(image, true));
        return path;
    }
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) {
        replaceAtomically(path, encode(image, false));
        return path;
    }
    const QByteArray bytes = encode(image, false);
    const QFileInfo info(path);
    // The folder as the path spells it, so that the taken paths compare as built.
    const QString folder = path.left(path.size() - info.fileName().size() - 1);
    const QString target = uniqueFilePath(folder, info.completeBaseName() + QStringLiteral(".jpg"), taken);
    try {
        replaceAtomically(target, bytes);
    } catch (...) {
        deleteFileIfExists(target);
        throw;
    }
    return target;
}

} // namespace Glintpane
