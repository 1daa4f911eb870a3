#include "net/client/endpoint_cache_provider.h"

#include "core/logging/network_log_notifier.h"
#include "core/state/container.h"

const ValueSlot<std::shared_ptr<EndpointCache>> endpointCacheProvider{
    "endpointCacheProvider", [](Container &container) {
        // The container outlives every slot it holds.
        return std::make_shared<EndpointCache>(
            std::chrono::steady_clock::now,
            [&container](const QString &line) { container.notifier(networkLogProvider).addLog(line); });
    }};
