#include "capture/files/file_copy.h"

#include "capture/files/file_errors.h"

namespace Glintpane {

namespace {

constexpr qint64 BlockSize = 1024 * 1024;

} // namespace

void copyFileContents(const QString &source, QFile &destination)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("Could not open file: ") + input.errorString(), source);
    // Read until the file says it ends: a source that is not a plain file (a pipe) has
    // no bytes at hand at times before its end.
    while (true) {
        const QByteArray block = input.read(BlockSize);
        if (input.error() != QFileDevice::NoError)
            throw FileSystemError(QStringLiteral("Could not read file: ") + input.errorString(), source);
        if (block.isEmpty())
            break;
        if (destination.write(block) != block.size())
            throw FileSystemError(QStringLiteral("Could not write file: ") + destination.errorString(),
                                  destination.fileName());
    }
    if (!destination.flush())
        throw FileSystemError(QStringLiteral("Could not write file: ") + destination.errorString(),
                              destination.fileName());
}

} // namespace Glintpane
