#pragma once

#include "core/records/network_state.h"
#include "core/state/container.h"
#include "core/state/notifier.h"
#include "net/network_state/network_address_source.h"

#include <QStringList>

#include <memory>

namespace Glintpane {

class NetworkAddressSource;

// This device's local addresses. Beside the state it keeps the addresses the subnet
// scans probe around, and the one subscription to connectivity changes. Its first
// action, dispatched once the slot exists, is RefreshNetworkStateAction.
class NetworkStateNotifier : public Notifier<NetworkState>
{
public:
    NetworkState init() override;

    // Like the local addresses, without single-host (/32) ones; replaced at every read.
    const QStringList &scanAddresses() const { return m_scanAddresses; }

    // For the actions of this folder.
    NetworkAddressSource &source() const { return *m_source; }
    void setScanAddresses(QStringList addresses) { m_scanAddresses = std::move(addresses); }
    // Ends the previous subscription before the next one is made.
    void dropSubscription() { m_subscription.reset(); }
    void setSubscription(std::unique_ptr<QObject> subscription) { m_subscription = std::move(subscription); }

private:
    std::shared_ptr<NetworkAddressSource> m_source;
    QStringList m_scanAddresses;
    std::unique_ptr<QObject> m_subscription;
};

// This device's local addresses; refresh with RefreshNetworkStateAction, read again
// with ReadNetworkStateAction.
extern const ActionSlot<NetworkStateNotifier> networkStateProvider;
// Where the addresses come from: PlatformFactory::networkAddressSource() in the application, a
// fake in tests. Fails with "networkAddressSourceProvider not initialized" without one,
// so that nothing reads the machine's interfaces by accident.
extern const ValueSlot<std::shared_ptr<NetworkAddressSource>> networkAddressSourceProvider;

} // namespace Glintpane
