#include "core/persistence/persistence_provider.h"

const ValueSlot<std::shared_ptr<PersistenceService>> persistenceProvider{
    "persistenceProvider",
    ValueSlot<std::shared_ptr<PersistenceService>>::requireOverride("persistenceProvider not initialized")};
