#pragma once

#include "core/state/value_slot.h"
#include "net/client/endpoint_cache.h"

#include <memory>

// The one endpoint cache of the application, shared by the three peer clients; its
// lines go to the network log.
extern const ValueSlot<std::shared_ptr<EndpointCache>> endpointCacheProvider;
