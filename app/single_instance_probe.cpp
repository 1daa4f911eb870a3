#include "app/single_instance_probe.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/settings_keys.h"
#include "core/persistence/settings_store.h"
#include "core/persistence/settings_table.h"
#include "core/persistence/store_lock.h"
#include "core/records/cancel_token.h"
#include "core/records/stored_security_context.h"
#include "core/startup/application_id.h"
#include "net/client/api_url.h"
#include "net/client/endpoint_cache.h"
#include "net/client/peer_http_client.h"
#include "net/security/tls_identity.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <exception>

namespace Glintpane {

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

// The identity to present: the stored one when it loads, else none.
TlsIdentity probeIdentity(const std::optional<StoredSecurityContext> &stored)
{
    if (stored) {
        try {
            return TlsIdentity::fromStored(*stored);
        } catch (const std::exception &) {
            // An unusable identity is the running instance's to mend; this call needs none.
        }
    }
    return TlsIdentity{QSslKey(), QSslCertificate()};
}

// What the store of the running instance says now, read without writing it; an
// unreadable or missing store gives the default port and no identity.
struct HeldStoreView
{
    qint64 port = 0;
    std::optional<StoredSecurityContext> identity;
};

HeldStoreView viewHeldStore(const QString &storeFile)
{
    HeldStoreView view;
    try {
        const SettingsStore store(storeFile);
        view.port = settingOf(&SettingsState::port).read(store);
        const std::optional<QString> key = store.readString(SettingsKeys::key);
        const std::optional<QString> cert = store.readString(SettingsKeys::cert);
        const std::optional<QString> fingerprint = store.readString(SettingsKeys::fingerprint);
        if (key && cert && fingerprint)
            view.identity = StoredSecurityContext{*key, *cert, *fingerprint};
    } catch (const std::exception &) {
        view.port = settingOf(&SettingsState::port).defaultValue;
    }
    return view;
}

} // namespace

QCoro::Task<bool>
SingleInstanceProbe::askRunningInstance(std::optional<StoredSecurityContext> securityContext, qint64 port,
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
        const auto client = std::make_shared<PeerHttpClient>(
            probeIdentity(securityContext), std::make_shared<EndpointCache>(),
            peerHttpClientOptions(connectTimeout, std::chrono::seconds(15), true, std::nullopt,
                                  std::nullopt));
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

QCoro::Task<SingleInstanceProbe::HeldStoreOutcome>
SingleInstanceProbe::askInstanceHolding(StoreLock &lock, QString storeFile, std::chrono::milliseconds budget)
{
    constexpr std::chrono::milliseconds pause{250};
    // A frozen instance holds the launch for the whole budget: the wait is told at its
    // start and then now and again, so that it does not look like a hang.
    constexpr std::chrono::seconds tellEvery{10};
    const QString folder = QDir::toNativeSeparators(QFileInfo(storeFile).absolutePath());
    const Logger &logger = Loggers::init();
    QElapsedTimer clock;
    clock.start();
    std::optional<std::chrono::milliseconds> told;
    for (;;) {
        const HeldStoreView view = viewHeldStore(storeFile);
        const bool shown = co_await askRunningInstance(view.identity, view.port, kHeldStoreAnswerLimit,
                                                       kHeldStoreConnectTimeout);
        if (shown)
            co_return HeldStoreOutcome::shown;
        if (lock.tryAgain() == StoreLock::State::held)
            co_return HeldStoreOutcome::lockTaken;
        const std::chrono::milliseconds waited(clock.elapsed());
        if (waited + pause >= budget)
            co_return HeldStoreOutcome::noAnswer;
        const auto seconds = [](std::chrono::milliseconds time) {
            return QString::number(std::chrono::duration_cast<std::chrono::seconds>(time).count());
        };
        if (!told) {
            logger.info(
                QStringLiteral("Another instance holds %1 and has not answered on port %2: waiting up to "
                               "%3 s for it to come to the front or to end")
                    .arg(folder, QString::number(view.port), seconds(budget)));
            told = waited;
        } else if (waited - *told >= tellEvery) {
            logger.info(QStringLiteral("Still waiting for the instance that holds %1 (port %2): %3 s of %4 s")
                            .arg(folder, QString::number(view.port), seconds(waited), seconds(budget)));
            told = waited;
        }
        co_await QCoro::sleepFor(pause);
    }
}

} // namespace Glintpane
