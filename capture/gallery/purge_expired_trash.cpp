#include "capture/gallery/purge_expired_trash.h"

#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_notifier.h"

namespace Glintpane {

QCoro::Task<void> purgeExpiredTrash(Container &container)
{
    constexpr qint64 TrashMs = 30LL * 24 * 3600 * 1000;
    const QDateTime cutOff = container.notifier(galleryProvider).now().addMSecs(-TrashMs);
    DeleteGalleryItemsAction purge{
        [cutOff](const GalleryItem &item) { return item.whenDeleted && *item.whenDeleted < cutOff; }};
    co_await container.dispatch(galleryProvider, std::move(purge));
}

} // namespace Glintpane
