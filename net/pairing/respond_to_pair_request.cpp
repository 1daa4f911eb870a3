#include "net/pairing/respond_to_pair_request.h"

#include "net/server/server_notifier.h"
#include "net/server/server_service.h"

namespace Glintpane {

bool respondToPairRequest(Container &container, bool approved)
{
    return container.notifier(serverProvider).service().respondToPairRequest(approved);
}

} // namespace Glintpane
