#pragma once

#include <QString>

#include <stdexcept>

// The server could not be started: its socket could not be bound, or it did not answer
// its own readiness probe.
class ServerStartError : public std::runtime_error
{
public:
    explicit ServerStartError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
