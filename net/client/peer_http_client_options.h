#pragma once

#include <chrono>
#include <optional>

// The limits of one peer client. The connect time-out covers opening the connection
// (TCP and TLS), the send time-out the writing of the whole request, the receive
// time-out the wait for the reply and for each further piece of it.
struct PeerHttpClientOptions
{
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::chrono::seconds idleTimeout{15};
    bool automaticDecompression = true;
};
