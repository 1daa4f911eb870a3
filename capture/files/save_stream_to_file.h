#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace Glintpane {

// The next chunk of a byte stream, nothing after the last one.
using ByteChunkSource = std::function<QCoro::Task<std::optional<QByteArray>>()>;
// True once the transfer no longer runs.
using CancelCheck = std::function<bool()>;
// The number of bytes written so far.
using ProgressCallback = std::function<void(qint64)>;

// Writes the stream to the file at `path` (created, or truncated when it exists) and
// gives the number of bytes written. The stream is never held whole: small chunks are
// gathered up to 1 MiB or 250 ms, larger ones go straight to the file, unbuffered, so
// nothing waits in this process. A full disk, however the write meets it, raises a
// FileSystemError that says so (outOfSpace). The cancel check is asked before and after every write, and
// progress is reported at most every 250 ms and once at the end.
// On any failure (of the stream, a write, or TransferCanceled from the cancel check)
// reading stops, the file is deleted, and the failure is raised again; a file that
// cannot be deleted is logged ("Could not delete file") and the first failure raised.
QCoro::Task<qint64> saveStreamToFile(QString path, CancelCheck isCanceled, ProgressCallback onProgress,
                                     ByteChunkSource nextChunk);

} // namespace Glintpane
