#pragma once

#include <stdexcept>

// A route or operation needed the running server's state while the server is stopped
// or still starting. Routes let it escape, so the peer gets the frame's 500.
class ServerStoppedError : public std::runtime_error
{
public:
    ServerStoppedError() : std::runtime_error("The server is not running") {}
};
