#pragma once

#include "core/persistence/persistence_service.h"
#include "core/state/container.h"

#include <memory>

// The settings store service, placed into the container at start-up; fails with
// "persistenceProvider not initialized" without that override.
extern const ValueSlot<std::shared_ptr<PersistenceService>> persistenceProvider;
