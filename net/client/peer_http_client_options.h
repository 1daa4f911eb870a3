#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace Glintpane {

// The limits of one peer client, one for every phase of a call.
// - Connecting: the connect time-out covers opening the connection (TCP and TLS); the
//   TLS handshake alone gets at most `handshakeTimeout` once TCP stands, so a peer that
//   takes the connection and never finishes its handshake holds nothing for long.
// - Sending: the send time-out covers the writing of the whole request.
// - Waiting: the receive time-out, when set, is the longest silence before the reply and
//   between its pieces. Without one, `silenceTimeout` (when set) bounds the wait for the
//   reply's first byte: a peer may be waiting for its user meanwhile.
// - Receiving: once the first byte of the reply is in, its head (at most `maxHeadBytes`)
//   and its body (at most `maxReplyBytes`) must be complete within `replyTimeout`,
//   however the peer spreads them: it is silence that may last, not a trickle.
// The call deadline, when set, bounds the whole call from its start to the end of its
// reply; a call with a body gets one more second for every `slowestBodyBytesPerSecond`
// bytes of it.
struct PeerHttpClientOptions
{
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds handshakeTimeout{10'000};
    std::chrono::milliseconds sendTimeout{0};
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> silenceTimeout;
    std::chrono::milliseconds replyTimeout{10'000};
    std::chrono::seconds idleTimeout{15};
    bool automaticDecompression = true;
    std::optional<std::chrono::milliseconds> callDeadline;
    qint64 slowestBodyBytesPerSecond = 64 * 1024;
    // A reply's head is a status line and a few headers; a larger one is not a reply.
    qint64 maxHeadBytes = 8 * 1024;
    // The largest reply body read into memory; a larger one ends the call.
    qint64 maxReplyBytes = 64 * 1024;
};

} // namespace Glintpane
