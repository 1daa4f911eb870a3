#include "net/client/peer_call_failure.h"

#include "net/client/describe_request_error.h"
#include "net/client/http_client_error.h"
#include "net/client/http_status_error.h"

namespace Glintpane {

PeerCallFailure PeerCallFailure::of(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpStatusError &refusal) {
        return {Kind::refused, refusal.response().status, describeRequestError(refusal)};
    } catch (const HttpClientError &error) {
        using ClientKind = HttpClientError::Kind;
        const Kind kind = error.kind() == ClientKind::connectionFailed     ? Kind::noConnection
                          : error.kind() == ClientKind::certificateRefused ? Kind::identityChanged
                                                                           : Kind::clientError;
        return {kind, 0, describeRequestError(error)};
    } catch (const std::exception &error) {
        return {Kind::other, 0, describeRequestError(error)};
    } catch (...) {
        return {Kind::other, 0, QStringLiteral("Unknown error")};
    }
}

} // namespace Glintpane
