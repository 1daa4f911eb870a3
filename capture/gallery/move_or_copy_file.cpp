#include "capture/gallery/move_or_copy_file.h"

#include "capture/files/file_copy.h"
#include "capture/files/file_errors.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace Glintpane {

void moveOrCopyFile(const QString &source, const QString &destination, bool move)
{
    if (move) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                                std::filesystem::path(destination.toStdU16String()), error);
        if (!error)
            return;
    }
    QFile target(destination);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(QStringLiteral("Could not open file: ") + target.errorString(), destination);
    copyFileContents(source, target);
}

} // namespace Glintpane
