#include "net/server/server_hooks.h"

namespace Glintpane {

const ValueSlot<ServerHooks> serverHooksProvider{"serverHooksProvider",
                                                 [](Container &) { return ServerHooks{}; }};

} // namespace Glintpane
