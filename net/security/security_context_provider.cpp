#include "net/security/security_context_provider.h"

const ActionSlot<SecurityContextNotifier> securityContextProvider{"securityContextProvider"};
