#pragma once

#include "core/records/favorite_device.h"
#include "core/records/notify_dto.h"
#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

namespace Glintpane {

class Container;

class ServerService;

// POST "notify": a paired device reports a capture that failed on its side (code -1);
// the user is told afterwards. Other codes are accepted and shown nowhere.
QCoro::Task<HttpResponse> handleNotify(ServerService &service, HttpRequest &request);

// The error snack bar for code -1, named by the device's edited name, else its alias;
// nothing while no page can show it.
void showNotifyError(Container &container, const NotifyDto &notification, const FavoriteDevice &favorite);

} // namespace Glintpane
