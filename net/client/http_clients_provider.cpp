#include "net/client/http_clients_provider.h"

#include "core/state/container.h"
#include "net/client/endpoint_cache_provider.h"
#include "net/security/security_context_provider.h"

const ViewSlot<HttpClients> httpClientsProvider{"httpClientsProvider", [](ViewScope &scope) {
                                                    return HttpClients(scope.watch(securityContextProvider),
                                                                       scope.read(endpointCacheProvider));
                                                }};
