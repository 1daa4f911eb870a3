#pragma once

#include "net/server/server_route_handler.h"

#include <chrono>

namespace Glintpane {

// How long a pairing request waits for the user's answer once the approval page has
// closed (or at once, when no page could be shown); no answer declines it.
inline constexpr std::chrono::milliseconds kPairAnswerTimeout = std::chrono::seconds(300);

// POST "pair": refuses a request it must not ask the user about, else asks the user
// through the approval page and answers with this device's description and its own id
// of the pairing, or 403 when the user declined or did not answer in time. The client
// must present the certificate of the fingerprint that the request names, so no device
// can pair under another one's name.
QCoro::Task<HttpResponse> handlePair(ServerService &service, RouteIdentity identity, HttpRequest &request,
                                     std::chrono::milliseconds answerTimeout = kPairAnswerTimeout);

// The handler to install as ServerHooks::pair.
ServerRouteHandler pairRouteHandler(std::chrono::milliseconds answerTimeout = kPairAnswerTimeout);

} // namespace Glintpane
