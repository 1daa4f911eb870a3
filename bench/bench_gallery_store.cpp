// What the settings store costs each received upload when the Gallery is large: a store
// of this device's identity, a few saved devices and N Gallery items (default 20,000,
// about 5 MB), then 40 items added one by one as the upload receiver adds them
// (AddGalleryItemAction through the gallery slot), each timed from its dispatch to the
// slot holding the new list, with the store written to disk. Prints the store's size and
// the median, 90th percentile and longest time of one addition (the event loop waits for
// all of it).
// Run by hand, on the disk the application's data lives on:
//   build/bench/bench_gallery_store [items, default 20000]
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/persistence/persistence_service.h"
#include "support/await_task.h"
#include "support/test_identity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Glintpane;

namespace {

constexpr int Additions = 40;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("settings.json"));
    const QString gallery = dir.filePath(QStringLiteral("Gallery"));

    auto persistence =
        std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath), gallery, false);
    persistence->setSecurityContext(TestIdentity::server().storedContext());
    QList<FavoriteDevice> devices;
    for (int i = 0; i < 5; ++i)
        devices.append(FavoriteDevice{.id = QStringLiteral("pairing-%1").arg(i),
                                      .fingerprint = QString(40, QLatin1Char('a' + i)),
                                      .ip = QStringLiteral("192.168.1.%1").arg(20 + i),
                                      .port = 41283,
                                      .alias = QStringLiteral("Office PC %1").arg(i)});
    persistence->setFavorites(devices);
    QList<GalleryItem> items;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i)
        items.append(createGalleryItem(QStringLiteral("Screenshot_%1.png").arg(i, 5, 10, QLatin1Char('0')),
                                       now.addSecs(-i),
                                       i % 2 ? std::optional<QString>(QString(40, 'f')) : std::nullopt,
                                       i % 2 ? std::optional<QString>("Office PC") : std::nullopt));
    persistence->setGalleryItems(items);
    Container container({persistenceProvider.overrideWith(persistence)});
    container.read(galleryProvider);

    QList<double> ms;
    QElapsedTimer clock;
    for (int i = 0; i < Additions; ++i) {
        const GalleryItem item =
            createGalleryItem(QStringLiteral("Received_%1.png").arg(i), QDateTime::currentDateTimeUtc(),
                              QString(40, 'b'), QStringLiteral("Laptop"));
        clock.start();
        awaitTask(container.dispatch(galleryProvider, AddGalleryItemAction{item}));
        ms.append(double(clock.nsecsElapsed()) / 1e6);
    }
    if (container.read(galleryProvider).size() != count + Additions) {
        std::printf("FAILED: the Gallery holds %lld items\n", qint64(container.read(galleryProvider).size()));
        return 1;
    }

    std::sort(ms.begin(), ms.end());
    std::printf("Gallery items: %d, store: %.1f MB\n", count, double(QFileInfo(storePath).size()) / 1e6);
    std::printf("one added item: median %.1f ms, 90th percentile %.1f ms, longest %.1f ms\n",
                ms.at(ms.size() / 2), ms.at(ms.size() * 9 / 10), ms.last());
    return 0;
}
