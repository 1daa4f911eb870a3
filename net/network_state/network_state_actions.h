#pragma once

#include "core/records/network_state.h"

namespace Glintpane {

class NetworkStateNotifier;

// Reads the local addresses, keeps the scan addresses in the notifier and logs both.
// The state is replaced only when it was not read before or the addresses differ.
struct ReadNetworkStateAction
{
    NetworkState reduce(NetworkStateNotifier &notifier) const;
};

// Subscribes to the platform's connectivity changes in place of any earlier
// subscription; every change reads the addresses again. Whatever happens, it then
// dispatches one ReadNetworkStateAction without waiting for it, so that a refresh
// always reads at once. The state itself does not change.
struct RefreshNetworkStateAction
{
    NetworkState reduce(NetworkStateNotifier &notifier) const;
};

} // namespace Glintpane
