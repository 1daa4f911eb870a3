#pragma once

#include <QString>

#include <stdexcept>

namespace Glintpane {

// The server could not be started: its socket could not be bound, or it did not answer
// its own readiness probe.
class ServerStartError : public std::runtime_error
{
public:
    explicit ServerStartError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A route or operation needed the running server's state while the server is stopped
// or still starting. Routes let it escape, so the peer gets the frame's 500.
class ServerStoppedError : public std::runtime_error
{
public:
    ServerStoppedError() : std::runtime_error("The server is not running") {}
};

} // namespace Glintpane
