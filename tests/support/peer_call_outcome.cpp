#include "support/peer_call_outcome.h"

#include "net/client/describe_request_error.h"
#include "net/client/http_status_error.h"
#include "net/client/peer_http_client.h"

using namespace Glintpane;

namespace {

QCoro::Task<PeerCallOutcome> settle(QCoro::Task<PeerResponse> call)
{
    PeerCallOutcome outcome;
    try {
        outcome.response = co_await std::move(call);
    } catch (const HttpStatusError &e) {
        outcome.refusal = e.response();
        outcome.description = describeRequestError(e);
    } catch (const HttpClientError &e) {
        outcome.clientError = e.kind();
        outcome.description = describeRequestError(e);
    } catch (const std::exception &e) {
        outcome.description = describeRequestError(e);
    }
    co_return outcome;
}

} // namespace

PeerCallOutcome PeerCallOutcome::of(QCoro::Task<PeerResponse> call)
{
    return QCoro::waitFor(settle(std::move(call)));
}

PeerHttpClientOptions peerCallLimits(std::chrono::milliseconds connect, std::chrono::milliseconds send,
                                     std::optional<std::chrono::milliseconds> receive)
{
    return peerHttpClientOptions(connect, PeerHttpClientOptions{}.idleTimeout, true, receive, send);
}
