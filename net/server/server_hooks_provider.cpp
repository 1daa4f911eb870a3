#include "net/server/server_hooks_provider.h"

const ValueSlot<ServerHooks> serverHooksProvider{"serverHooksProvider",
                                                 [](Container &) { return ServerHooks{}; }};
