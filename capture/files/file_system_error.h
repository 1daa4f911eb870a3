#pragma once

#include <QString>

#include <stdexcept>

// A file or folder operation that failed, with the path it failed on.
class FileSystemError : public std::runtime_error
{
public:
    FileSystemError(const QString &message, const QString &path)
        : std::runtime_error(
              (message + QStringLiteral(", path = '") + path + QLatin1Char('\'')).toStdString()),
          m_message(message), m_path(path)
    {
    }

    const QString &message() const { return m_message; }
    const QString &path() const { return m_path; }

private:
    QString m_message;
    QString m_path;
};
