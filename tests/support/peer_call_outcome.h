#pragma once

#include "net/client/http_client_error.h"
#include "net/client/peer_http_client_options.h"
#include "net/client/peer_response.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

using namespace Glintpane;

// The outcome of one peer call, whatever it was: a reply, a refusal (a status outside
// 200 to 299) or a client error, with describeRequestError's text for the failures.
struct PeerCallOutcome
{
    std::optional<PeerResponse> response;
    std::optional<HttpClientError::Kind> clientError;
    std::optional<PeerResponse> refusal;
    QString description;

    // Runs the call to its end (QCoro's waitFor never returns from a task that throws).
    static PeerCallOutcome of(QCoro::Task<PeerResponse> call);
};

// Client limits with the given time-outs; no receive time-out unless given.
PeerHttpClientOptions peerCallLimits(std::chrono::milliseconds connect, std::chrono::milliseconds send,
                                     std::optional<std::chrono::milliseconds> receive = std::nullopt);
