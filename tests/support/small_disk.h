#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs of its own that a test fills up to show what a full disk does. It is
// mounted in a private mount namespace of the calling thread, so nothing outside this
// test sees it; the test must touch it from that thread (the main thread) only. Needs
// root, which the tests have inside tests/run-in-netns.sh.
class SmallDisk
{
public:
    // Mounted over `mountPoint` when one is given (what was there is hidden until the
    // disk goes), else over a temporary folder of its own.
    // With `inodes`, the disk holds at most that many files and folders.
    explicit SmallDisk(qint64 bytes = 256 * 1024, QString mountPoint = {}, qint64 inodes = 0);
    ~SmallDisk();

    // False (with the reason in error()) where no mount namespace can be made.
    bool mount();
    QString error() const { return m_error; }
    QString path() const { return m_mountPoint.isEmpty() ? m_dir.path() : m_mountPoint; }

    // Takes every free byte; freeUp() gives them back, all or `bytes` of them.
    void fill();
    void freeUp(qint64 bytes = -1);
    // Takes every free inode (with empty files), so that no file or folder can be made
    // while bytes are still free.
    void fillInodes();
    // Nothing can be written any more, as on a read-only folder.
    bool makeReadOnly();

private:
    QTemporaryDir m_dir;
    qint64 m_bytes;
    QString m_mountPoint;
    qint64 m_inodes;
    bool m_mounted = false;
    QString m_error;
};

// Skips the test where the disk cannot be made.
#define GLINTPANE_MOUNT_SMALL_DISK(disk)                                                                     \
    do {                                                                                                     \
        if (!(disk).mount())                                                                                 \
            QSKIP(qPrintable((disk).error()));                                                               \
    } while (false)
