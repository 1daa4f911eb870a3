#include "capture/routes/upload_hooks.h"

#include "capture/routes/cancel_route.h"
#include "capture/routes/pre_upload_route.h"
#include "capture/routes/upload_route.h"
#include "capture/transfer/upload_receiver.h"

namespace Glintpane {

void addUploadHooks(ServerHooks &hooks, std::shared_ptr<UploadReceiver> receiver)
{
    hooks.preUpload = [receiver](ServerService &service, RouteIdentity, HttpRequest &request) {
        return handlePreUpload(*receiver, service, request);
    };
    hooks.upload = [receiver](ServerService &service, RouteIdentity, HttpRequest &request) {
        return handleUpload(*receiver, service, request);
    };
    hooks.cancel = [receiver](ServerService &service, RouteIdentity, HttpRequest &request) {
        return handleCancel(*receiver, service, request);
    };
    hooks.closeReceiveSession = [receiver](ServerService &service) {
        return receiver->closeReceiveSession(service, std::nullopt);
    };
}

} // namespace Glintpane
