#include "net/network_state/network_state_notifier.h"

#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "net/network_state/network_state_actions.h"

#include <QTimer>

namespace Glintpane {

NetworkState NetworkStateNotifier::init()
{
    m_source = container().read(networkAddressSourceProvider);
    // The slot is still being made here; its first action waits for the event loop.
    QTimer::singleShot(0, this, [this] {
        startLogged(container().dispatch(networkStateProvider, RefreshNetworkStateAction{}),
                    Loggers::networkInfo(), QStringLiteral("Refreshing the network state failed"));
    });
    return NetworkState{};
}

const ActionSlot<NetworkStateNotifier> networkStateProvider{"networkStateProvider"};

const ValueSlot<std::shared_ptr<NetworkAddressSource>> networkAddressSourceProvider{
    "networkAddressSourceProvider", ValueSlot<std::shared_ptr<NetworkAddressSource>>::requireOverride(
                                        "networkAddressSourceProvider not initialized")};

} // namespace Glintpane
