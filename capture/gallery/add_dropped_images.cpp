#include "capture/gallery/add_dropped_images.h"

#include "capture/gallery/add_files_to_gallery_action.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/records/file_kinds.h"
#include "core/services/user_interface_services.h"
#include "core/texts/text_lookup.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent>

#include <QCoroFuture>

#include <exception>

namespace Glintpane {

namespace {

const Logger &dropLog()
{
    static const Logger &logger = Loggers::homePage();
    return logger;
}

bool isImage(const QString &path)
{
    return fileTypeOf(path) == FileType::image;
}

void collectFolder(const QString &folder, QStringList &paths)
{
    QDirIterator walk(folder,
                      QDir::Files | QDir::Hidden | QDir::System | QDir::AllDirs | QDir::NoDotAndDotDot |
                          QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    QStringList found;
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        if (entry.isFile() && !entry.fileName().startsWith(QLatin1Char('.')) && isImage(entry.fileName()))
            found.append(entry.filePath());
    }
    // The walk's own order depends on the file system; sorted, a drop imports the
    // same way every time.
    found.sort();
    paths.append(found);
}

} // namespace

QStringList droppedImagePaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            dropLog().warning(QStringLiteral("Could not process dropped URI ") + url.toString(),
                              QStringLiteral("Not a local file"));
            continue;
        }
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (info.isDir())
            collectFolder(path, paths);
        else if (isImage(path))
            paths.append(path);
    }
    return paths;
}

QCoro::Task<void> addDroppedImages(Container &container, QList<QUrl> urls)
{
    const std::shared_ptr<UserInterfaceServices> ui = container.read(uiServicesProvider);
    const QFuture<QStringList> found = QtConcurrent::run([urls] { return droppedImagePaths(urls); });
    const QStringList paths = co_await found;
    if (paths.isEmpty()) {
        ui->showGenericErrorSnackBar();
        co_return;
    }
    auto added = std::make_shared<QList<GalleryItem>>();
    AddFilesToGalleryAction action{container.notifier(galleryProvider).galleryDirectory(), paths, false,
                                   added};
    try {
        co_await container.dispatchGlobal(std::move(action));
    } catch (const std::exception &error) {
        dropLog().warning(QStringLiteral("Could not add dropped images to the gallery"),
                          QString::fromUtf8(error.what()));
        ui->showGenericErrorSnackBar();
        co_return;
    }
    // Only the images really copied count; none copied is a failure.
    if (added->isEmpty()) {
        ui->showGenericErrorSnackBar();
        co_return;
    }
    const qsizetype n = added->size();
    ui->showInfoSnackBar(n == 1 ? currentTranslations().text(QStringLiteral("messages.imageAddedToGallery"))
                                : currentTranslations().plural(QStringLiteral("messages.imagesAdded"), n));
    ui->popToFirstRoute();
    ui->selectHomeTab(HomeTab::gallery);
}

} // namespace Glintpane
