#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QFileDevice;

namespace Glintpane {

// Why a file operation failed: the device's own words, and whether the disk is full
// (no free block, no free inode, or the user's quota spent).
struct FileFailure
{
    QString reason;
    bool outOfSpace = false;
};

// Whether the file operation that has just failed on this thread (a write, a file or
// folder made) met a full disk; ask before anything else can touch the thread's error
// number.
bool lastFailureWasOutOfSpace();
// The failure of the call that has just failed on `file`, asked as above.
FileFailure lastFileFailure(const QFileDevice &file);

// Writes every byte to a file opened with QIODevice::Unbuffered. A short write is
// followed by another, so that a full disk shows as the error that stopped it rather
// than as a short count with no reason. Nothing when all was written.
std::optional<FileFailure> writeAll(QFileDevice &file, QByteArrayView bytes);

} // namespace Glintpane
