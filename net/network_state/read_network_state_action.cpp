#include "net/network_state/read_network_state_action.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/network_state/local_address_reader.h"
#include "net/network_state/network_state_notifier.h"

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
