#include "net/network_state/network_state_actions.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "net/network_state/local_address_reader.h"
#include "net/network_state/network_address_source.h"
#include "net/network_state/network_state_notifier.h"

namespace Glintpane {

namespace {

QString bracketed(const QStringList &addresses)
{
    return u'[' + addresses.join(QStringLiteral(", ")) + u']';
}

} // namespace

NetworkState ReadNetworkStateAction::reduce(NetworkStateNotifier &notifier) const
{
    LocalAddresses addresses = readLocalAddresses(notifier.source());
    notifier.setScanAddresses(addresses.scanAddresses);
    Loggers::networkInfo().info(QStringLiteral("Network state: ") + bracketed(addresses.localAddresses) +
                                QStringLiteral(", legacy scan: ") + bracketed(addresses.scanAddresses));
    const NetworkState &current = notifier.state();
    if (current.initialized && current.localIps == addresses.localAddresses)
        return current;
    return NetworkState{std::move(addresses.localAddresses), true};
}

namespace {

void readInBackground(Container &container)
{
    // Queued behind the action that dispatches it, so it never runs inside one.
    startLogged(container.dispatch(networkStateProvider, ReadNetworkStateAction{}), Loggers::networkInfo(),
                QStringLiteral("Reading the network state failed"));
}

struct ReadWhenDone
{
    Container &container;
    ~ReadWhenDone() { readInBackground(container); }
};

} // namespace

NetworkState RefreshNetworkStateAction::reduce(NetworkStateNotifier &notifier) const
{
    Container &container = notifier.container();
    const ReadWhenDone readAfterwards{container};
    notifier.dropSubscription();
    notifier.setSubscription(
        notifier.source().subscribeConnectivityChanges([&container] { readInBackground(container); }));
    return notifier.state();
}

} // namespace Glintpane
