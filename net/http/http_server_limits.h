#pragma once

#include <QtGlobal>

#include <chrono>

namespace Glintpane {

// Bounds that keep the time and memory one connection can take small, whatever a peer
// sends. Tests shorten the times.
struct HttpServerLimits
{
    // A TLS handshake that has not finished by then is dropped.
    std::chrono::milliseconds handshakeTimeout{10'000};
    // A request head must be complete this long after the server starts waiting for it
    // (so this is also how long an idle kept-alive connection stays open), and a body the
    // handler is reading must not stall for longer.
    std::chrono::milliseconds idleTimeout{30'000};
    // After a reply sent before the request body was read, the server goes on discarding
    // what the client still sends for this long before it closes, so that the client gets
    // to read the reply instead of a connection reset.
    std::chrono::milliseconds lingerTimeout{2'000};
    // Open connections from remote addresses, handshakes included; more are closed at once.
    int maxConnections = 128;
    // Open connections from one address, a small share of the above so that one host
    // cannot lock the others out. Loopback together has this many places of its own.
    int maxConnectionsPerAddress = 16;
    // Request line and headers together, and the number of headers.
    qsizetype maxHeadBytes = 16 * 1024;
    int maxHeaderCount = 64;
    // Body bytes read ahead of the handler; the server stops reading the socket above it.
    // Also the size of each socket's own read buffer.
    qsizetype bodyBufferBytes = 256 * 1024;
};

} // namespace Glintpane
