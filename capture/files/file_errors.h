#pragma once

#include <QString>

#include <stdexcept>

namespace Glintpane {

// A file or folder operation that failed, with the path it failed on.
class FileSystemError : public std::runtime_error
{
public:
    FileSystemError(const QString &message, const QString &path, bool outOfSpace = false)
        : std::runtime_error(
              (message + QStringLiteral(", path = '") + path + QLatin1Char('\'')).toStdString()),
          m_message(message), m_path(path), m_outOfSpace(outOfSpace)
    {
    }

    // Without the path, for whom the path is none of their business.
    const QString &message() const { return m_message; }
    const QString &path() const { return m_path; }
    // The disk is full.
    bool outOfSpace() const { return m_outOfSpace; }

private:
    QString m_message;
    QString m_path;
    bool m_outOfSpace;
};

// Raised by a running write once its cancel check says that the transfer has ended.
class TransferCanceled : public std::runtime_error
{
public:
    TransferCanceled() : std::runtime_error("Transfer canceled") {}
};

// A failure while storing an upload; `code` and `message` become the body of the
// upload's 500 reply ("WRITE_FAILED", "SIZE_MISMATCH").
class UploadError : public std::runtime_error
{
public:
    UploadError(const QString &code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {
    }

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

} // namespace Glintpane
