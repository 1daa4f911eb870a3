#pragma once

#include "core/state/container.h"
#include "net/nearby/peer_probe.h"

#include <memory>

// The peer probe (TargetedDiscoveryService), made again when the clients or this
// device's certificate change; tests give a fake.
extern const ViewSlot<std::shared_ptr<PeerProbe>> peerProbeProvider;
