#include "capture/request/capture_page_actions.h"

#include "capture/files/move_into_place.h"
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/reserve_capture_file.h"
#include "capture/job/ensure_capture_access.h"
#include "capture/platform/capture_service.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/records/device_type.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "core/texts/device_type_label.h"
#include "core/texts/text_lookup.h"
#include "net/scan/scan_facade.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QFileInfo>

namespace Glintpane {

namespace {

const Logger &captureLogger()
{
    static const Logger &logger = Loggers::capture();
    return logger;
}

// This computer's images that are not in the Trash, newest first.
ImageViewerArgs thisDeviceViewer(const QList<GalleryItem> &gallery)
{
    ImageViewerArgs args;
    args.sourceId = QStringLiteral("this_device");
    for (const GalleryItem &item : gallery)
        if (!item.fingerprint && !item.whenDeleted)
            args.items.append(item);
    return args;
}

} // namespace

CapturePageActions::CapturePageActions(Container &container, std::shared_ptr<CaptureService> captureService)
    : CapturePageActions(container, std::move(captureService), Options{})
{
}

CapturePageActions::CapturePageActions(Container &container, std::shared_ptr<CaptureService> captureService,
                                       Options options)
    : m_container(container), m_captureService(std::move(captureService)), m_options(options),
      m_rememberedCaptureMode(captureModeOfNumber(container.read(settingsProvider).captureMode))
{
}

QCoro::Task<void> CapturePageActions::selectCaptureMode(CaptureMode mode)
{
    m_rememberedCaptureMode = mode;
    co_await m_container.notifier(settingsProvider).setCaptureMode(captureModeNumber(mode));
}

QCoro::Task<void> CapturePageActions::onCapturePageFirstFrame()
{
    startLogged(m_container.dispatchGlobal(QuickScanUnlessScanningAction{}), captureLogger(),
                QStringLiteral("The quick scan of the capture page failed"));
    co_await m_container.notifier(settingsProvider)
        .setCaptureMode(captureModeNumber(m_rememberedCaptureMode));
}

QCoro::Task<void> CapturePageActions::captureThisDevice(CaptureTarget target, std::function<bool()> pageShown)
{
    const std::shared_ptr<UserInterfaceServices> ui = m_container.read(uiServicesProvider);
    if (!co_await ensureCaptureAccess(m_captureService, ui))
        co_return;

    // The window must not be in the picture. A window in the tray stays there.
    const bool hidden = ui->windowState().visible;
    if (hidden) {
        co_await ui->hideAppWindow();
        co_await QCoro::sleepFor(m_options.hideDelay);
    }
    const QDateTime time = QDateTime::currentDateTime();
    // The screenshot is written beside the Gallery and moved in whole under its name.
    std::unique_ptr<ReservedCaptureName> name;
    QString temporary;
    bool captured = false;
    try {
        name = std::make_unique<ReservedCaptureName>(m_container, time);
        temporary =
            landingTempPath(uploadTempFolder(m_container.notifier(galleryProvider).galleryDirectory()));
        QCoro::Task<bool> capturing = m_captureService->captureScreen(temporary, target);
        captured = co_await std::move(capturing);
    } catch (const std::exception &error) {
        captureLogger().warning(QStringLiteral("Capturing this device failed"),
                                QString::fromUtf8(error.what()));
    }
    // Whatever happened, the user gets the window back.
    if (hidden)
        co_await ui->showAppWindow();
    if (captured) {
        captured = co_await addToGallery(name.get(), temporary, time);
    }

    if (!captured) {
        if (!temporary.isEmpty())
            deleteFileIfExists(temporary);
        if (pageShown() && ui->hasNavigatorContext())
            ui->showErrorSnackBar(currentTranslations().text(
                QStringLiteral("errors.captureFailed"),
                {{QStringLiteral("name"), deviceTypeLabel(DeviceType::thisDevice)}}));
        co_return;
    }
    showCapture(pageShown);
}

QCoro::Task<bool> CapturePageActions::addToGallery(const ReservedCaptureName *name, QString temporary,
                                                   QDateTime time)
{
    QString kept;
    try {
        kept = keepCaptureFile(m_container, *name, temporary);
        AddGalleryItemAction add{createGalleryItem(QFileInfo(kept).fileName(), time.toUTC())};
        co_await m_container.dispatch(galleryProvider, std::move(add));
        co_return true;
    } catch (const std::exception &error) {
        captureLogger().warning(QStringLiteral("Adding the capture to the Gallery failed"),
                                QString::fromUtf8(error.what()));
    }
    // A file without its gallery item would lie in the folder unseen.
    if (!kept.isEmpty())
        deleteFileIfExists(kept);
    co_return false;
}

void CapturePageActions::showCapture(const std::function<bool()> &pageShown)
{
    const std::shared_ptr<UserInterfaceServices> ui = m_container.read(uiServicesProvider);
    if (!pageShown() || !ui->hasNavigatorContext())
        return;
    if (m_container.read(settingsProvider).previewCaptures) {
        ui->showImageViewer(thisDeviceViewer(m_container.read(galleryProvider)));
        return;
    }
    // The action opens the Gallery as it is when it is pressed.
    Container *container = &m_container;
    const SnackBarAction show{currentTranslations().text(QStringLiteral("common.show")), [container] {
                                  container->read(uiServicesProvider)
                                      ->showImageViewer(thisDeviceViewer(container->read(galleryProvider)));
                              }};
    ui->showInfoSnackBar(currentTranslations().text(QStringLiteral("messages.screenshotAddedToGallery")),
                         show);
}

} // namespace Glintpane
