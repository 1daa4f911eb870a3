#include "support/small_disk.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char kFiller[] = "/.filler";

// Once per thread: later mounts of this thread stay in its own namespace.
bool privateMounts(QString &error)
{
    thread_local bool done = false;
    if (done)
        return true;
    if (unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        error = QStringLiteral("no private mount namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    done = true;
    return true;
}

} // namespace

SmallDisk::SmallDisk(qint64 bytes, QString mountPoint, qint64 inodes)
    : m_bytes(bytes), m_mountPoint(std::move(mountPoint)), m_inodes(inodes)
{
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

bool SmallDisk::mount()
{
    if (!m_dir.isValid() || !privateMounts(m_error))
        return false;
    QDir().mkpath(path());
    QByteArray options = "size=" + QByteArray::number(m_bytes) + ",mode=0700";
    if (m_inodes > 0)
        options += ",nr_inodes=" + QByteArray::number(m_inodes);
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_error = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_mounted = true;
    return true;
}

void SmallDisk::fill()
{
    const int fd =
        ::open(QFile::encodeName(path() + kFiller).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // What is left is smaller than a block.
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::fillInodes()
{
    for (int n = 0;; ++n) {
        const QByteArray name = QFile::encodeName(path()) + "/.inode-" + QByteArray::number(n);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return;
        ::close(fd);
    }
}

void SmallDisk::freeUp(qint64 bytes)
{
    QFile filler(path() + kFiller);
    if (bytes < 0)
        filler.remove();
    else
        filler.resize(std::max<qint64>(0, filler.size() - bytes));
}

bool SmallDisk::makeReadOnly()
{
    return ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}
