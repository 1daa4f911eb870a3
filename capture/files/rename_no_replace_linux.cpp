#include "capture/files/rename_no_replace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Glintpane {

namespace {

RenameOutcome failure(int error)
{
    return {error == EEXIST ? RenameOutcome::DestinationExists : RenameOutcome::Failed,
            QString::fromLocal8Bit(std::strerror(error))};
}

} // namespace

RenameOutcome renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {RenameOutcome::Renamed};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return failure(errno);

    // File systems without RENAME_NOREPLACE: a hard link also fails on an existing
    // destination, and dropping the old name then completes the move.
    if (::link(source.constData(), target.constData()) != 0)
        return failure(errno);
    ::unlink(source.constData());
    return {RenameOutcome::Renamed};
}

} // namespace Glintpane
