#include "app/single_instance_probe.h"

#include "core/records/cancel_token.h"
#include "core/records/stored_security_context.h"
#include "core/startup/application_id.h"
#include "net/client/api_url.h"
#include "net/client/endpoint_cache.h"
#include "net/client/peer_http_client.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <exception>

namespace {

// Whether something on this computer accepts connections on the port: a refusal ends
// the wait at once, silence once `limit` has passed.
QCoro::Task<bool> isListening(quint16 port, std::chrono::milliseconds limit)
{
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    while (socket.state() != QAbstractSocket::ConnectedState &&
           socket.state() != QAbstractSocket::UnconnectedState) {
        const std::chrono::milliseconds left = limit - std::chrono::milliseconds(clock.elapsed());
        if (left <= std::chrono::milliseconds::zero())
            break;
        const std::optional<QAbstractSocket::SocketState> changed =
            co_await qCoro(&socket, &QAbstractSocket::stateChanged, left);
        if (!changed)
            break;
    }
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    co_return connected;
}

} // namespace

QCoro::Task<bool> SingleInstanceProbe::askRunningInstance(StoredSecurityContext securityContext, qint64 port,
                                                          std::chrono::milliseconds answerLimit,
                                                          std::chrono::milliseconds connectTimeout)
{
    // Nothing listening on the port, no instance: known without setting TLS up, which
    // would hold the window of the usual start back by the loading of its backend.
    if (port <= 0 || port > 65535)
        co_return false;
    const auto listenerPort = quint16(port);
    const bool listening = co_await isListening(listenerPort, connectTimeout);
    if (!listening)
        co_return false;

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
        co_await client->post(url, std::nullopt, std::nullopt, cancel);
        co_return true;
    } catch (const std::exception &) {
        // Whatever went wrong, no instance brought itself forward.
        co_return false;
    }
}
