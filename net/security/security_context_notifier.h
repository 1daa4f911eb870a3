#pragma once

#include "core/records/stored_security_context.h"
#include "core/state/notifier.h"
#include "core/state/notifier_slot.h"

#include <memory>

namespace Glintpane {

class PersistenceService;

// This device's identity as the settings store keeps it, read once when the slot is
// first used. Nothing replaces it while the application runs.
class SecurityContextNotifier : public Notifier<StoredSecurityContext>
{
public:
    StoredSecurityContext init() override;

private:
    std::shared_ptr<PersistenceService> m_persistence;
};

extern const ActionSlot<SecurityContextNotifier> securityContextProvider;

} // namespace Glintpane
