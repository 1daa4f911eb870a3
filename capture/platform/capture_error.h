#pragma once

#include <QString>

#include <stdexcept>

// Why a capture could not be taken or written.
class CaptureError : public std::runtime_error
{
public:
    explicit CaptureError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
