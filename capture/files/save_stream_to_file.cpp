#include "capture/files/save_stream_to_file.h"

#include "capture/files/file_errors.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/file_writes.h"

#include <QElapsedTimer>
#include <QFile>

namespace Glintpane {

namespace {

constexpr qsizetype GatherLimit = 1024 * 1024;
constexpr qint64 ReportIntervalMs = 250;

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
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail(lastFileFailure(m_file));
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
        if (const std::optional<FileFailure> failure = writeAll(m_file, bytes))
            fail(*failure);
        m_count += bytes.size();
        if (m_isCanceled())
            throw TransferCanceled();
        if (m_stopwatch.elapsed() >= ReportIntervalMs) {
            m_stopwatch.restart();
            m_onProgress(m_count);
        }
    }

    [[noreturn]] void fail(const FileFailure &failure)
    {
        throw FileSystemError(QStringLiteral("Could not write file: ") + failure.reason, m_file.fileName(),
                              failure.outOfSpace);
    }

    QFile &m_file;
    const CancelCheck &m_isCanceled;
    const ProgressCallback &m_onProgress;
    QElapsedTimer m_stopwatch;
    QByteArray m_buffer;
    qint64 m_count = 0;
};

void discard(QFile &file)
{
    if (!file.remove())
        Loggers::fileSaver().warning(QStringLiteral("Could not delete file"), file.errorString());
}

} // namespace

QCoro::Task<qint64> saveStreamToFile(QString path, CancelCheck isCanceled, ProgressCallback onProgress,
                                     ByteChunkSource nextChunk)
{
    QFile file(path);
    // Unbuffered: the writer gathers its own chunks, and a full disk shows at the write
    // that meets it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const FileFailure failure = lastFileFailure(file);
        throw FileSystemError(QStringLiteral("Could not open file: ") + failure.reason, path,
                              failure.outOfSpace);
    }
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

} // namespace Glintpane
