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
    // (so this is also how long an idle kept-alive connection stays open).
    std::chrono::milliseconds idleTimeout{30'000};
    // The body bounds count only the time the server waits for body bytes, not the time
    // it does not read (its handler is at work or has enough of the body buffered).
    //
    // A body of an open route (HttpRouteAccess::open: 64 KiB at most, sent by a client
    // the route does not know yet) must be whole once the server has waited this long
    // for it. Any working LAN carries such a body in well under a second.
    std::chrono::milliseconds openBodyTimeout{10'000};
    // A body of an authenticated route (an upload, of any size) has no deadline, but each
    // window of this length that the server waits for it must bring at least
    // `bodyFloorBytesPerSecond` per second of the window (and one byte at least). The
    // floor is a hundredth of the slowest link that still works (Wi-Fi at the edge of its
    // range, about 100 KB/s), so an honest upload, 1 GiB as much as 1 KiB, never meets
    // it, while a client that trickles its body is cut within a window or two. A window
    // as long as the head's deadline lets a link stall for as long as it did before.
    std::chrono::milliseconds bodyFloorWindow{30'000};
    qint64 bodyFloorBytesPerSecond = 1024;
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
