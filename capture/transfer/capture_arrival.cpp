#include "capture/transfer/capture_arrival.h"

#include "capture/gallery/gallery_notifier.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "core/texts/text_lookup.h"

namespace Glintpane {

bool isSingleTextPreview(const ReceiveSessionState &session)
{
    if (session.files.size() != 1)
        return false;
    const FileDto &file = session.files.first().file;
    return file.fileType == FileType::text && file.preview.has_value();
}

ImageViewerArgs senderImages(const QList<GalleryItem> &gallery, const Device &sender)
{
    ImageViewerArgs args;
    for (const GalleryItem &item : gallery) {
        if (!item.whenDeleted && item.fingerprint == sender.fingerprint)
            args.items.append(item);
    }
    args.initialIndex = 0;
    args.sourceId = sender.fingerprint;
    return args;
}

void showArrivedImages(Container &container, const Device &sender)
{
    const std::shared_ptr<UserInterfaceServices> ui = container.read(uiServicesProvider);
    if (!ui->hasNavigatorContext())
        return;
    // An open pairing request, an unsaved edit or a dialog is the user's business: over
    // those the arrival is only told, and its action opens the viewer when wanted. A
    // viewer alone gives way to one on the new image, rather than a second over it.
    if (container.read(settingsProvider).previewCaptures && ui->canCloseOpenRoutes()) {
        if (ui->hasOpenRoutes())
            ui->popToFirstRoute();
        ui->showImageViewer(senderImages(container.read(galleryProvider), sender));
        return;
    }
    const Translations &texts = currentTranslations();
    // The items are taken when the action is pressed, so later changes count. The
    // services keep the action while the bar shows, so it holds them only weakly.
    const std::weak_ptr<UserInterfaceServices> weakUi = ui;
    ui->showInfoSnackBar(
        texts.text(QStringLiteral("messages.screenshotAddedToGallery")),
        SnackBarAction{texts.text(QStringLiteral("common.show")), [&container, weakUi, sender] {
                           if (const auto services = weakUi.lock())
                               services->showImageViewer(
                                   senderImages(container.read(galleryProvider), sender));
                       }});
}

} // namespace Glintpane
