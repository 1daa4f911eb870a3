#pragma once

#include <QCoroTask>

#include <memory>

namespace Glintpane {

class CaptureService;
class UserInterfaceServices;

// Whether this computer may capture its screen, asking for the permission when it may
// not (only macOS ever refuses). When it is still refused and the navigator is there,
// an error snack bar says so, with an action that opens the system's capture settings.
// A failing question counts as refused.
QCoro::Task<bool> ensureCaptureAccess(std::shared_ptr<CaptureService> captureService,
                                      std::shared_ptr<UserInterfaceServices> ui);

} // namespace Glintpane
