#include "net/server/server_readiness.h"

#include "core/records/api_route.h"
#include "net/client/api_url.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_status_error.h"
#include "net/client/peer_http_client.h"
#include "net/server/server_errors.h"

#include <QCoroTimer>
#include <QUrl>
#include <QUrlQuery>

namespace Glintpane {

using namespace std::chrono_literals;

namespace {

constexpr int kReadinessAttempts = 20;
constexpr auto kReadinessRetryDelay = 50ms;
constexpr auto kReadinessConnectTimeout = 500ms;
constexpr int kSelfDiscovered = 412;

} // namespace

QCoro::Task<int> ownInfoStatus(PeerHttpClient &client, quint16 port, QString ownFingerprint)
{
    QUrl url(apiUrl(ApiRoute::info, QStringLiteral("127.0.0.1"), port));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceId"), ownFingerprint);
    url.setQuery(query);
    try {
        co_return (co_await client.get(url, std::nullopt)).status;
    } catch (const HttpStatusError &refusal) {
        co_return refusal.response().status;
    }
}

QCoro::Task<void> waitUntilServerReady(StoredSecurityContext securityContext, quint16 port)
{
    QString lastError;
    for (int attempt = 0; attempt < kReadinessAttempts; ++attempt) {
        // A cache of its own pins nothing, so whatever certificate answers is accepted.
        const std::shared_ptr<PeerHttpClient> client = createPeerHttpClient(
            kReadinessConnectTimeout, securityContext, std::make_shared<EndpointCache>());
        try {
            const int status = co_await ownInfoStatus(*client, port, securityContext.certificateHash);
            if (status == kSelfDiscovered)
                co_return;
            lastError = QStringLiteral("Unexpected HTTPS readiness response: ") + QString::number(status);
        } catch (const std::exception &failure) {
            lastError = QString::fromUtf8(failure.what());
        }
        if (attempt + 1 < kReadinessAttempts)
            co_await QCoro::sleepFor(kReadinessRetryDelay);
    }
    throw ServerStartError(QStringLiteral("HTTPS server did not become ready: ") + lastError);
}

} // namespace Glintpane
