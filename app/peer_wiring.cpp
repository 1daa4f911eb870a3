#include "app/peer_wiring.h"

#include "core/state/container.h"
#include "net/pairing/respond_to_pair_request.h"

QList<Override> peerPlatformOverrides()
{
    return {};
}

ServerHooks buildServerHooks(Container &)
{
    // The "show" route needs nothing here: it reaches the window through the user
    // interface services. Until the other parts are joined the server answers "pair",
    // "pre-upload", "upload" and "cancel" with 404 and "capture" with 500.
    return ServerHooks{};
}

void startPeerServices(Container &)
{
}

DiscoveryOperations discoveryOperations(Container &)
{
    return DiscoveryOperations{};
}

std::function<void(bool approved)> pairingAnswer(Container &container)
{
    // The pending pairing takes only its first answer.
    return [&container](bool approved) { respondToPairRequest(container, approved); };
}

QCoro::Task<void> runIfGiven(const AsyncAction &operation)
{
    if (operation)
        co_await operation();
}
