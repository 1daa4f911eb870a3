#pragma once

#include <QString>

#include <stdexcept>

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
