#include "core/persistence/file_writes.h"

#include <QFileDevice>

#include <cerrno>

namespace Glintpane {

bool lastFailureWasOutOfSpace()
{
    // A file system without a free inode answers ENOSPC too.
    return errno == ENOSPC || errno == EDQUOT;
}

FileFailure lastFileFailure(const QFileDevice &file)
{
    const bool outOfSpace = lastFailureWasOutOfSpace();
    return {file.errorString(), outOfSpace};
}

std::optional<FileFailure> writeAll(QFileDevice &file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return lastFileFailure(file);
        done += qsizetype(written);
    }
    return std::nullopt;
}

} // namespace Glintpane
