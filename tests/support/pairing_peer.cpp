#include "support/pairing_peer.h"

#include "core/logging/network_log_notifier.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/network_state/network_state_notifier.h"
#include "net/pairing/pair_route.h"
#include "net/pairing/respond_to_pair_request.h"
#include "support/fake_network_address_source.h"

using namespace Glintpane;

PairingPeer::PairingPeer(const TestIdentity &identity, const QString &alias,
                         const QList<FavoriteDevice> &favorites, std::chrono::milliseconds answerTimeout,
                         const QList<Override> &overrides)
    : m_alias(alias)
{
    fixture.identity = &identity;
    fixture.hooks.pair = pairRouteHandler(answerTimeout);
    fixture.overrides = overrides;
    fixture.overrides.append(networkAddressSourceProvider.overrideWith(
        std::shared_ptr<NetworkAddressSource>(std::make_shared<FakeNetworkAddressSource>())));
    fixture.create(favorites);
    port = fixture.start(alias);
}

Device PairingPeer::asDevice() const
{
    return Device{.ip = QStringLiteral("127.0.0.1"),
                  .port = port,
                  .fingerprint = fixture.identity->fingerprint,
                  .alias = m_alias,
                  .deviceModel = QStringLiteral("Linux"),
                  .deviceType = DeviceType::linux,
                  .monitorCount = 2};
}

QList<FavoriteDevice> PairingPeer::favorites()
{
    return container().read(favoritesProvider);
}

QStringList PairingPeer::networkLog()
{
    QStringList lines;
    for (const LogEntry &entry : container().read(networkLogProvider))
        lines.append(entry.log);
    return lines;
}

void PairingPeer::answerPagesWith(Answer answer)
{
    Container *container = &fixture.container();
    fixture.ui->pairingPage = [container, answer](const FavoriteDevice &candidate) -> QCoro::Task<void> {
        if (answer == Answer::approve) {
            const UpdateFavoriteDeviceAction save{candidate};
            co_await container->dispatch(favoritesProvider, save);
            respondToPairRequest(*container, true);
        } else if (answer == Answer::decline) {
            respondToPairRequest(*container, false);
        }
    };
}
