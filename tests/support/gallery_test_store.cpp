#include "support/gallery_test_store.h"

#include "capture/gallery/gallery_notifier.h"
#include "core/persistence/persistence_service.h"

#include <QDir>

using namespace Glintpane;

std::unique_ptr<Container> galleryTestContainer(const QString &dataFolder, const QList<GalleryItem> &items,
                                                const QDateTime &now, const QList<FavoriteDevice> &favorites,
                                                QList<Override> more)
{
    auto service = std::make_shared<PersistenceService>(
        std::make_unique<SettingsStore>(QDir(dataFolder).filePath(QStringLiteral("settings.json"))),
        QDir(dataFolder).filePath(QStringLiteral("Gallery")), false);
    service->setGalleryItems(items);
    service->setFavorites(favorites);
    more.append(persistenceProvider.overrideWith(service));
    more.append(galleryProvider.overrideWith(
        [now] { return std::make_unique<GalleryNotifier>([now] { return now; }); }));
    return std::make_unique<Container>(std::move(more));
}

QStringList galleryFileNames(const QList<GalleryItem> &items)
{
    QStringList names;
    for (const GalleryItem &item : items)
        names.append(item.fileName);
    return names;
}
