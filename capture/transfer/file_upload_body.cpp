#include "capture/transfer/file_upload_body.h"

#include "capture/files/file_errors.h"

#include <cstring>

namespace Glintpane {

FileUploadBody::FileUploadBody(const QString &path, qint64 declaredSize, qint64 blockSize)
    : m_file(path), m_declaredSize(declaredSize), m_blockSize(blockSize)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("Could not open file: ") + m_file.errorString(), path);
    restart();
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void FileUploadBody::restart()
{
    m_file.seek(0);
    m_block.clear();
    m_offset = 0;
    m_served = 0;
    m_blocks = rechunkStream(
        [this]() -> std::optional<QByteArray> {
            // Read in whole blocks: gathering a block out of small pieces costs a copy and
            // a growing buffer for every block of a large upload.
            const QByteArray piece = m_file.read(m_blockSize);
            if (piece.isEmpty()) {
                if (m_file.error() != QFileDevice::NoError)
                    throw FileSystemError(QStringLiteral("Could not read file: ") + m_file.errorString(),
                                          m_file.fileName());
                return std::nullopt;
            }
            return piece;
        },
        m_blockSize);
}

bool FileUploadBody::seek(qint64 position)
{
    if (position != 0)
        return false;
    restart();
    return QIODevice::seek(0);
}

qint64 FileUploadBody::readData(char *data, qint64 maxSize)
{
    if (m_served >= m_declaredSize)
        return -1;
    if (m_offset >= m_block.size()) {
        try {
            std::optional<QByteArray> block = m_blocks();
            if (!block)
                return -1;
            m_block = std::move(*block);
            m_offset = 0;
        } catch (const std::exception &error) {
            setErrorString(QString::fromUtf8(error.what()));
            return -1;
        }
    }
    const qint64 length = std::min({maxSize, qint64(m_block.size() - m_offset), m_declaredSize - m_served});
    std::memcpy(data, m_block.constData() + m_offset, size_t(length));
    m_offset += length;
    m_served += length;
    return length;
}

} // namespace Glintpane
