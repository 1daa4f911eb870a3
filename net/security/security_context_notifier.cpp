#include "net/security/security_context_notifier.h"

#include "core/persistence/persistence_service.h"
#include "core/state/container.h"

namespace Glintpane {

StoredSecurityContext SecurityContextNotifier::init()
{
    m_persistence = container().read(persistenceProvider);
    return m_persistence->getSecurityContext();
}

const ActionSlot<SecurityContextNotifier> securityContextProvider{"securityContextProvider"};

} // namespace Glintpane
