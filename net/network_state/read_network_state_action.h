#pragma once

#include "core/records/network_state.h"

class NetworkStateNotifier;

// Reads the local addresses, keeps the scan addresses in the notifier and logs both.
// The state is replaced only when it was not read before or the addresses differ.
struct ReadNetworkStateAction
{
    NetworkState reduce(NetworkStateNotifier &notifier) const;
};
