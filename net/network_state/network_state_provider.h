#pragma once

#include "core/state/container.h"
#include "net/network_state/network_address_source.h"
#include "net/network_state/network_state_notifier.h"

#include <memory>

// This device's local addresses; refresh with RefreshNetworkStateAction, read again
// with ReadNetworkStateAction.
extern const ActionSlot<NetworkStateNotifier> networkStateProvider;
// Where the addresses come from: PlatformFactory::networkAddressSource() in the application, a
// fake in tests. Fails with "networkAddressSourceProvider not initialized" without one,
// so that nothing reads the machine's interfaces by accident.
extern const ValueSlot<std::shared_ptr<NetworkAddressSource>> networkAddressSourceProvider;
