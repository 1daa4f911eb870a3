#include "capture/job/ensure_capture_access.h"

#include "capture/platform/capture_service.h"
#include "core/services/user_interface_services.h"
#include "core/texts/text_lookup.h"

namespace Glintpane {

QCoro::Task<bool> ensureCaptureAccess(std::shared_ptr<CaptureService> captureService,
                                      std::shared_ptr<UserInterfaceServices> ui)
{
    bool allowed = false;
    try {
        allowed = co_await captureService->isCaptureAllowed();
        if (!allowed)
            allowed = co_await captureService->requestCaptureAccess();
    } catch (const std::exception &) {
        allowed = false;
    }
    if (!allowed && ui->hasNavigatorContext()) {
        const Translations texts = currentTranslations();
        ui->showErrorSnackBar(texts.text(QStringLiteral("errors.noCapturePermission")),
                              SnackBarAction{texts.text(QStringLiteral("common.openSettings")),
                                             [captureService] { captureService->openCapturePrefs(); }});
    }
    co_return allowed;
}

} // namespace Glintpane
