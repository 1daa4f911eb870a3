#include "capture/files/save_stream_to_file.h"

#include "capture/files/file_system_error.h"
#include "capture/files/transfer_canceled.h"
#include "core/logging/logger.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

constexpr qsizetype GatherLimit = 1024 * 1024;
constexpr qint64 ReportIntervalMs = 250;
// Bounds the data that waits in the system's write-behind cache.
constexpr qint64 FlushInterval = 64 * 1024 * 1024;

class StreamWriter
{
public:
    StreamWriter(QFile &file, const CancelCheck &isCanceled, const ProgressCallback &onProgress)
        : m_file(file), m_isCanceled(isCanceled), m_onProgress(onProgress)
    {
        // One allocation for the whole stream: a gathered buffer stays below the limit
        // until one more short chunk is added, so it never outgrows twice the limit.
        m_buffer.reserve(2 * GatherLimit);
        m_stopwatch.start();
    }

    void add(const QByteArray &chunk)
    {
        if (chunk.size() < GatherLimit) {
            m_buffer.append(chunk);
            if (m_buffer.size() >= GatherLimit || m_stopwatch.elapsed() >= ReportIntervalMs)
                writeBuffer();
            return;
        }
        writeBuffer();
        writeChunk(chunk);
    }

    qint64 finish()
    {
        writeBuffer();
        flush();
        m_file.close();
        m_onProgress(m_count);
        return m_count;
    }

private:
    void writeBuffer()
    {
        if (m_buffer.isEmpty())
            return;
        writeChunk(m_buffer);
        m_buffer.resize(0); // keeps the allocation
    }

    void writeChunk(const QByteArray &bytes)
    {
        if (m_isCanceled())
            throw TransferCanceled();
        if (m_file.write(bytes) != bytes.size())
            fail(QStringLiteral("Could not write file: "));
        m_count += bytes.size();
        if (m_isCanceled())
            throw TransferCanceled();
        if (m_stopwatch.elapsed() >= ReportIntervalMs) {
            m_stopwatch.restart();
            m_onProgress(m_count);
        }
        if (m_count >= m_flushMark + FlushInterval) {
            flush();
            m_flushMark = m_count;
        }
    }

    void flush()
    {
        if (!m_file.flush())
            fail(QStringLiteral("Could not write file: "));
    }

    [[noreturn]] void fail(const QString &what)
    {
        // Qt reports a full disk (ENOSPC) as a resource error.
        throw FileSystemError(what + m_file.errorString(), m_file.fileName(),
                              m_file.error() == QFileDevice::ResourceError);
    }

    QFile &m_file;
    const CancelCheck &m_isCanceled;
    const ProgressCallback &m_onProgress;
    QElapsedTimer m_stopwatch;
    QByteArray m_buffer;
    qint64 m_count = 0;
    qint64 m_flushMark = 0;
};

void discard(QFile &file)
{
    if (!file.remove())
        Logger(QStringLiteral("FileSaver"))
            .warning(QStringLiteral("Could not delete file"), file.errorString());
}

} // namespace

QCoro::Task<qint64> saveStreamToFile(QString path, CancelCheck isCanceled, ProgressCallback onProgress,
                                     ByteChunkSource nextChunk)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileSystemError(QStringLiteral("Could not open file: ") + file.errorString(), path);
    StreamWriter writer(file, isCanceled, onProgress);
    try {
        while (std::optional<QByteArray> chunk = co_await nextChunk())
            writer.add(*chunk);
        co_return writer.finish();
    } catch (...) {
        discard(file);
        throw;
    }
}
