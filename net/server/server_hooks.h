#pragma once

#include "core/state/container.h"
#include "net/server/capture_job_runner.h"
#include "net/server/nearby_devices_hook.h"
#include "net/server/server_dns_sd.h"
#include "net/server/server_route_handler.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace Glintpane {

// What the rest of the application adds to the server; the application fills it in at
// start-up (serverHooksProvider). A route without its handler is not served (404), and
// "capture" refuses with 500 while no capture job runner is given, so that nothing is
// promised that will not happen. Without DNS-SD or a nearby list those steps are left out.
struct ServerHooks
{
    std::shared_ptr<ServerDnsSd> dnsSd;
    std::shared_ptr<NearbyDevicesHook> nearbyDevices;
    std::shared_ptr<CaptureJobRunner> captureJobs;
    ServerRouteHandler pair;
    ServerRouteHandler preUpload;
    ServerRouteHandler upload;
    ServerRouteHandler cancel;
    // Closes the receive session whatever its id; the server stop awaits it.
    std::function<QCoro::Task<void>(ServerService &service)> closeReceiveSession;
};

// The parts of the server that others provide; empty until the application gives them,
// usually with serverHooksProvider.overrideWithBuilder(...) so that they can reach the
// container. Like every value slot it is made on first use (the first server start).
extern const ValueSlot<ServerHooks> serverHooksProvider;

} // namespace Glintpane
