#pragma once

#include "capture/transfer/rechunk_stream.h"

#include <QFile>
#include <QIODevice>

namespace Glintpane {

// The body of one file's upload: the file read from disk in blocks of the given size,
// never whole, and ended at the size the upload declared. The HTTP client reads it
// like any device; rewinding to the start (a retried request) reads the file again.
class FileUploadBody : public QIODevice
{
public:
    // Throws FileSystemError when the file cannot be opened.
    FileUploadBody(const QString &path, qint64 declaredSize, qint64 blockSize);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_declaredSize; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void restart();

    QFile m_file;
    const qint64 m_declaredSize;
    const qint64 m_blockSize;
    BytePieceSource m_blocks;
    QByteArray m_block;
    qsizetype m_offset = 0;
    qint64 m_served = 0;
};

} // namespace Glintpane
