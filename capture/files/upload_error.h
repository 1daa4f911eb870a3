#pragma once

#include <QString>

#include <stdexcept>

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
