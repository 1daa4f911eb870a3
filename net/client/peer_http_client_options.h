#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace Glintpane {

// The limits of one peer client. The connect time-out covers opening the connection
// (TCP and TLS), the send time-out the writing of the whole request, the receive
// time-out the wait for the reply and for each further piece of it. Those three restart
// with every byte that moves; the call deadline does not: it bounds the whole call,
// from its start to the end of its reply, so a peer that trickles its reply a byte at
// a time cannot hold a call for longer. A call with a body gets one more second for
// every `slowestBodyBytesPerSecond` bytes of it.
struct PeerHttpClientOptions
{
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::chrono::seconds idleTimeout{15};
    bool automaticDecompression = true;
    std::optional<std::chrono::milliseconds> callDeadline;
    qint64 slowestBodyBytesPerSecond = 64 * 1024;
    // The largest reply body read into memory; a larger one ends the call. (Streamed
    // uploads read their reply with a limit of their own.)
    qint64 maxReplyBytes = 64 * 1024;
};

} // namespace Glintpane
