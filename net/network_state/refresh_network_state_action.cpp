#include "net/network_state/refresh_network_state_action.h"

#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "net/network_state/network_address_source.h"
#include "net/network_state/network_state_notifier.h"
#include "net/network_state/network_state_provider.h"
#include "net/network_state/read_network_state_action.h"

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
