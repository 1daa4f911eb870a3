#include "net/nearby/nearby_devices_provider.h"

const NotifierSlot<NearbyDevicesNotifier> nearbyDevicesProvider{"nearbyDevicesProvider"};
