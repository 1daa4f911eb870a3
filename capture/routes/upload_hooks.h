#pragma once

#include "net/server/server_hooks.h"

#include <memory>

namespace Glintpane {

class UploadReceiver;

// Gives the server the receive side of the upload protocol: the routes "pre-upload",
// "upload" and "cancel", and the closing of the receive session when the server stops.
void addUploadHooks(ServerHooks &hooks, std::shared_ptr<UploadReceiver> receiver);

} // namespace Glintpane
