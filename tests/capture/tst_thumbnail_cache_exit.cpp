// Thumbnails still being made in the background when the application ends: the work
// stops with the application object, before the image writers it needs are gone (a
// write that ran on past it crashed at exit). Its own main: the test is the ending.

#include "capture/gallery/thumbnail_cache.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

using namespace Glintpane;

namespace {

int thumbnailsIn(const QString &root)
{
    int count = 0;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    auto app = std::make_unique<QGuiApplication>(argc, argv);

    // Enough work that most of it is still waiting when the application ends.
    constexpr int files = 24;
    QImage picture(2400, 1600, QImage::Format_RGB32);
    for (int i = 0; i < files; ++i) {
        picture.fill(QColor::fromHsv(i * 15, 200, 200));
        const QString path = dir.filePath(QStringLiteral("shot %1.png").arg(i));
        if (!picture.save(path, "PNG")) {
            std::fprintf(stderr, "FAIL: cannot write %s\n", qPrintable(path));
            return 1;
        }
        prepareThumbnailInBackground(path);
    }
    const QString root = ThumbnailCache::defaultRoot();
    app.reset();

    const int atTheEnd = thumbnailsIn(root);
    QThread::msleep(1500);
    const int later = thumbnailsIn(root);
    std::printf("%d of %d thumbnails written before the end, %d after it\n", atTheEnd, files, later);
    if (later != atTheEnd) {
        std::fprintf(stderr, "FAIL: thumbnails were still written after the application ended\n");
        return 1;
    }
    return 0;
}
