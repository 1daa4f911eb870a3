#include "capture/gallery/purge_expired_trash.h"

#include "capture/gallery/delete_gallery_items_action.h"
#include "capture/gallery/gallery_provider.h"

QCoro::Task<void> purgeExpiredTrash(Container &container)
{
    constexpr qint64 TrashMs = 30LL * 24 * 3600 * 1000;
    const QDateTime cutOff = container.notifier(galleryProvider).now().addMSecs(-TrashMs);
    // A named action: g++ 12 destroys a temporary with a std::function inside a
    // co_await expression twice.
    DeleteGalleryItemsAction expired{
        [cutOff](const GalleryItem &item) { return item.whenDeleted && *item.whenDeleted < cutOff; }};
    co_await container.dispatch(galleryProvider, std::move(expired));
}
