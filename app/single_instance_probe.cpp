#include "app/single_instance_probe.h"

#include "core/records/cancel_token.h"
#include "core/records/stored_security_context.h"
#include "core/startup/application_id.h"
#include "net/client/api_url.h"
#include "net/client/endpoint_cache.h"
#include "net/client/peer_http_client.h"

#include <QTimer>
#include <QUrlQuery>

#include <exception>

QCoro::Task<bool> SingleInstanceProbe::askRunningInstance(StoredSecurityContext securityContext, qint64 port,
                                                          std::chrono::milliseconds answerLimit,
                                                          std::chrono::milliseconds connectTimeout)
{
    try {
        // A cache of its own: the probe must not leave what it saw in the shared one.
        const auto client =
            createPeerHttpClient(connectTimeout, securityContext, std::make_shared<EndpointCache>());
        QUrl url(apiUrl(ApiRoute::show, QStringLiteral("127.0.0.1"), static_cast<int>(port)));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("token"), kApplicationId);
        url.setQuery(query);

        const auto cancel = std::make_shared<CancelToken>();
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, cancel.get(), &CancelToken::cancel);
        limit.start(answerLimit);
        co_await client->post(url, std::nullopt, cancel);
        co_return true;
    } catch (const std::exception &) {
        // Whatever went wrong, no instance brought itself forward.
        co_return false;
    }
}
