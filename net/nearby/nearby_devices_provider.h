#pragma once

#include "core/state/container.h"
#include "net/nearby/nearby_devices_notifier.h"

// The peers found on the local network (NearbyDevicesState) and their notifier.
extern const NotifierSlot<NearbyDevicesNotifier> nearbyDevicesProvider;
