#pragma once

namespace Glintpane {

// The running HTTPS server as the server state holds it; the server itself lives in
// the networking floor, which implements this.
class ServerHandle
{
public:
    static constexpr const char *handleName = "ServerHandle";

    virtual ~ServerHandle() = default;
    // Stops listening and drops the open connections.
    virtual void close() = 0;
};

} // namespace Glintpane
