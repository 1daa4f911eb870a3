#pragma once

#include "core/records/network_state.h"

class NetworkStateNotifier;

// Subscribes to the platform's connectivity changes in place of any earlier
// subscription; every change reads the addresses again. Whatever happens, it then
// dispatches one ReadNetworkStateAction without waiting for it, so that a refresh
// always reads at once. The state itself does not change.
struct RefreshNetworkStateAction
{
    NetworkState reduce(NetworkStateNotifier &notifier) const;
};
