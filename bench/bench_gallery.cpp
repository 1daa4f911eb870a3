// The Gallery page with many screenshots: the time from opening it to every visible
// thumbnail drawn, cold (nothing decoded yet) and warm (reopened), the longest stall
// of the event loop while scrolling through every image, and the process's memory
// after that scroll above the empty Gallery, at once and 3 s later; then the image
// viewer opened on every image (as the end of a received session of that many files
// opens it): the viewer's images that exist and the peak memory meanwhile.
// Run by hand under a display, inside a network namespace:
//   tests/run-in-netns.sh bash -c 'Xvfb :91 -screen 0 1600x1000x24 & sleep 0.5;
//     DISPLAY=:91 QT_QPA_PLATFORM=xcb build/bench/bench_gallery [images, default 2000] [--bombs]'
// With --bombs every image is a PNG of a few KB that claims 5600x5600 pixels. With
// --restart a second process then opens the same Gallery, as after a restart: its
// thumbnails come from the thumbnail folders that the first one filled (the anchor is
// the first start's figures, printed before it). The thumbnail folders lie in the
// bench's own temporary folder.
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/startup/large_allocation_policy.h"
#include "support/main_view_window.h"
#include "support/png_bomb.h"
#include "ui/pages/image_viewer/image_viewer_model.h"
#include "ui/services/screen_services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

using namespace Glintpane;

namespace {

constexpr int Distinct = 24;

// Screenshot-like content: bands, text-sized noise, a few flat panels.
QImage screenshot(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb band = qRgb((y / 90 * 37 + seed * 11) % 256, (y / 90 * 53 + seed * 29) % 256, 180);
        for (int x = 0; x < image.width(); ++x)
            row[x] = (x / 8 + y / 12) % 7 == 0 ? QRgb(random.generate() | 0xFF000000) : band;
    }
    return image;
}

qint64 statusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

qint64 residentKiB()
{
    return statusKiB("VmRSS:");
}

// The peak since the last reset (resetPeak), as the kernel keeps it.
qint64 peakKiB()
{
    return statusKiB("VmHWM:");
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

int countNamed(QQuickItem *root, const QString &name)
{
    int count = root->objectName() == name ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += countNamed(child, name);
    return count;
}

void collectThumbnails(QQuickItem *root, QList<QQuickItem *> &found)
{
    if (root->objectName() == QLatin1String("galleryThumbnail"))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectThumbnails(child, found);
}

QList<QQuickItem *> visibleThumbnails(QQuickItem *grid)
{
    QList<QQuickItem *> all;
    collectThumbnails(grid, all);
    QList<QQuickItem *> shown;
    const QRectF viewport(0, 0, grid->width(), grid->height());
    for (QQuickItem *image : all) {
        if (!image->isVisible() || !image->parentItem() || !image->parentItem()->isVisible())
            continue;
        if (viewport.intersects(image->mapRectToItem(grid, image->boundingRect())))
            shown.append(image);
    }
    return shown;
}

// Waits until every visible thumbnail is ready (status 1) or failed; the milliseconds.
qint64 untilVisibleDrawn(QQuickItem *grid, QElapsedTimer &clock)
{
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The bench drives the view from main(), outside any event loop, and
        // processEvents() never runs a deleteLater() posted at that level: the
        // delegates scrolled away (and their thumbnails and textures) would live to
        // the end. The application's own loop runs them on every pass; so does this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QQuickItem *> shown = visibleThumbnails(grid);
        bool done = !shown.isEmpty();
        for (QQuickItem *image : shown)
            done = done && image->property("status").toInt() != 2; // Image.Loading
        if (done)
            return clock.elapsed();
        if (clock.elapsed() > 20000) {
            std::printf("gave up waiting: %lld visible thumbnails\n", qint64(shown.size()));
            return -1;
        }
    }
}

qint64 cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

struct Scroll
{
    qint64 ms = 0;
    qint64 cpuMs = 0;
    qint64 longestStall = 0;
};

// Scrolls through everything, half a screen at a time, waiting for each screen's
// thumbnails, and watches the event loop.
Scroll scrollThrough(QQuickItem *grid)
{
    Scroll result;
    QElapsedTimer tick;
    tick.start();
    QTimer beat;
    beat.setInterval(4);
    QObject::connect(&beat, &QTimer::timeout,
                     [&] { result.longestStall = std::max(result.longestStall, tick.restart()); });
    beat.start();
    QElapsedTimer scroll;
    scroll.start();
    const qint64 cpuBefore = cpuMs();
    const qreal end = grid->property("contentHeight").toReal() - grid->height();
    for (qreal y = 0; y <= end + grid->height(); y += grid->height() / 2) {
        grid->setProperty("contentY", std::min(y, end));
        QElapsedTimer step;
        step.start();
        untilVisibleDrawn(grid, step);
    }
    result.ms = scroll.elapsed();
    result.cpuMs = cpuMs() - cpuBefore;
    beat.stop();
    return result;
}

// The window on the Gallery page showing the Trash, which is empty: the baseline.
bool showEmptyGallery(MainViewWindow &view, Container &container, const QString &gallery)
{
    view.window->resize(1400, 900);
    view.window->show();
    if (!QTest::qWaitForWindowExposed(view.window))
        return false;
    view.ui->gallery.attach(container, gallery, DeviceType::linux);
    view.ui->gallery.selectGroup(-2);
    view.ui->homeShell.selectHomeTab(1);
    QTest::qWait(1000);
    return true;
}

// The second process of --restart: the Gallery of `dir` opened anew.
int reopen(const QString &dir)
{
    const QString gallery = dir + QStringLiteral("/Gallery");
    auto persistence = std::make_shared<PersistenceService>(
        std::make_unique<SettingsStore>(dir + QStringLiteral("/settings.json")), gallery, false);
    Container container({persistenceProvider.overrideWith(persistence)});
    MainViewWindow view(true);
    if (!showEmptyGallery(view, container, gallery))
        return 1;
    QQuickItem *grid = view.item(QStringLiteral("galleryGrid"));
    QElapsedTimer clock;
    clock.start();
    view.ui->gallery.selectGroup(-1);
    const qint64 opened = untilVisibleDrawn(grid, clock);
    const Scroll scroll = scrollThrough(grid);
    std::printf("after a restart: open to visible thumbnails drawn %lld ms\n", opened);
    std::printf("after a restart: scroll through all %lld ms, CPU %.1f s, longest event-loop stall %lld ms\n",
                scroll.ms, scroll.cpuMs / 1000.0, scroll.longestStall);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    returnLargeAllocationsToSystem(); // as the application does
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QStringList args = app.arguments();
    ViewWarnings::install();
    if (args.size() > 2 && args.at(1) == QLatin1String("--reopen"))
        return reopen(args.at(2));
    const int count = args.size() > 1 ? args.at(1).toInt() : 2000;
    const bool bombs = args.contains(QStringLiteral("--bombs"));
    const bool restart = args.contains(QStringLiteral("--restart"));

    QTemporaryDir dir;
    // Thumbnails go to the bench's folder, never to the user's.
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    const QString gallery = dir.filePath(QStringLiteral("Gallery"));
    QDir().mkpath(gallery);
    if (bombs)
        std::printf("Writing %d PNGs that claim 5600x5600 pixels...\n", count);
    else
        std::printf("Writing %d screenshots of 1920x1080 (%d distinct, linked)...\n", count, Distinct);
    QList<GalleryItem> items;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Screenshot_%1.png").arg(i, 5, 10, QLatin1Char('0'));
        const QString path = gallery + QLatin1Char('/') + name;
        if (bombs) {
            QFile bomb(path);
            if (bomb.open(QIODevice::WriteOnly))
                bomb.write(pngBomb(5600, 5600, QColor::fromHsv(i * 37 % 360, 200, 200)));
        } else if (i < Distinct)
            screenshot(i).save(path, "PNG", 90);
        else
            QFile::link(gallery +
                            QStringLiteral("/Screenshot_%1.png").arg(i % Distinct, 5, 10, QLatin1Char('0')),
                        path);
        items.append(createGalleryItem(name, now.addSecs(-i),
                                       i % 2 ? std::optional<QString>("fa") : std::nullopt,
                                       i % 2 ? std::optional<QString>("Office PC") : std::nullopt));
    }
    auto persistence = std::make_shared<PersistenceService>(
        std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json"))), gallery, false);
    persistence->setGalleryItems(items);
    Container container({persistenceProvider.overrideWith(persistence)});

    MainViewWindow view(true);
    if (!showEmptyGallery(view, container, gallery))
        return 1;
    const qint64 emptyKiB = residentKiB();
    QQuickItem *grid = view.item(QStringLiteral("galleryGrid"));

    QElapsedTimer clock;
    clock.start();
    view.ui->gallery.selectGroup(-1);
    const qint64 cold = untilVisibleDrawn(grid, clock);

    const Scroll scroll = scrollThrough(grid);
    const qint64 scrolledKiB = residentKiB();
    // What stays once the freed memory has gone back (the trim runs every 2 s).
    QTest::qWait(3000);
    const qint64 settledKiB = residentKiB();

    grid->setProperty("contentY", 0);
    view.ui->gallery.selectGroup(-2);
    QTest::qWait(200);
    clock.restart();
    view.ui->gallery.selectGroup(-1);
    const qint64 warm = untilVisibleDrawn(grid, clock);

    // The viewer on every image, as the end of a received session opens it.
    QTest::qWait(3000);
    const qint64 beforeViewerKiB = residentKiB();
    resetPeak();
    auto *viewer = new ImageViewerModel(ImageViewerArgs{items, 0, {}}, gallery);
    int mostViewerImages = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        mostViewerImages = std::max(mostViewerImages, countNamed(view.window->contentItem(), "viewerImage"));
    });
    watch.start(1);
    QCoro::Task<QVariant> shown =
        view.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                   ScreenServices::modelProperties(viewer));
    QTest::qWait(3000);
    watch.stop();
    const qint64 viewerPeakKiB = peakKiB();
    const int viewerImages = countNamed(view.window->contentItem(), "viewerImage");

    std::printf("images: %d, visible thumbnails: %lld\n", count, qint64(visibleThumbnails(grid).size()));
    std::printf("open to visible thumbnails drawn: cold %lld ms, reopened %lld ms\n", cold, warm);
    std::printf("scroll through all: %lld ms, CPU %.1f s, longest event-loop stall %lld ms\n", scroll.ms,
                scroll.cpuMs / 1000.0, scroll.longestStall);
    std::printf("memory: empty Gallery %lld MiB, after scrolling %lld MiB, +%lld MiB\n", emptyKiB / 1024,
                scrolledKiB / 1024, (scrolledKiB - emptyKiB) / 1024);
    std::printf("memory 3 s after scrolling: %lld MiB, +%lld MiB\n", settledKiB / 1024,
                (settledKiB - emptyKiB) / 1024);
    std::printf("viewer on all images: at most %d of its images at once, %d after 3 s; peak memory "
                "%lld MiB, +%lld MiB above the Gallery\n",
                mostViewerImages, viewerImages, viewerPeakKiB / 1024,
                (viewerPeakKiB - beforeViewerKiB) / 1024);
    if (restart) {
        view.window->hide();
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reopen"), dir.path()});
        if (!second.waitForFinished(-1) || second.exitCode() != 0)
            return 1;
    }
    return 0;
}
