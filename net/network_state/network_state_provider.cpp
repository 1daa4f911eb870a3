#include "net/network_state/network_state_provider.h"

const ActionSlot<NetworkStateNotifier> networkStateProvider{"networkStateProvider"};

const ValueSlot<std::shared_ptr<NetworkAddressSource>> networkAddressSourceProvider{
    "networkAddressSourceProvider", ValueSlot<std::shared_ptr<NetworkAddressSource>>::requireOverride(
                                        "networkAddressSourceProvider not initialized")};
