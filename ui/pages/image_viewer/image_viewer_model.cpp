#include "ui/pages/image_viewer/image_viewer_model.h"

#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/image_decoding.h"
#include "capture/gallery/image_edit.h"
#include "capture/platform/clipboard_service.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/texts/text_lookup.h"
#include "net/favorites/favorites_notifier.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"
#include "ui/pages/gallery/gallery_view_rules.h"
#include "ui/pages/image_viewer/file_details_model.h"
#include "ui/services/save_file_location.h"
#include "ui/services/screen_services.h"
#include "ui/services/worker_failure.h"

#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QMetaMethod>
#include <QPointer>
#include <QSaveFile>
#include <QUrlQuery>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroSignal>

#include <algorithm>
#include <exception>

namespace Glintpane {

namespace {

QString text(const char *path)
{
    return currentTranslations().text(QLatin1String(path));
}

// Viewer messages float above its bottom controls.
const QMarginsF ViewerMargins(16, 0, 16, 80);

GalleryItemPredicate withId(const QString &id)
{
    return [id](const GalleryItem &item) { return item.id == id; };
}

// Copies the file to the chosen place; what lay there is replaced only by a whole copy.
void copyFileAtomically(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Could not read " + source + ": " + in.errorString()).toStdString());
    const QByteArray bytes = in.readAll();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() || !out.commit())
        throw std::runtime_error(("Could not write " + target + ": " + out.errorString()).toStdString());
}

} // namespace

ImageViewerModel::ImageViewerModel(ImageViewerArgs args, const QString &galleryFolder, QObject *parent)
    : ImageViewerModel(std::move(args), galleryFolder, nullptr, nullptr, nullptr, parent)
{
}

ImageViewerModel::ImageViewerModel(ImageViewerArgs args, const QString &galleryFolder, Container *container,
                                   ScreenServices *services, std::shared_ptr<ClipboardService> clipboard,
                                   QObject *parent)
    : QAbstractListModel(parent), m_args(std::move(args)), m_galleryFolder(galleryFolder),
      m_container(container), m_services(services), m_clipboard(std::move(clipboard))
{
    // An index past either end shows the nearest image, an empty list none.
    m_currentIndex =
        m_args.items.isEmpty() ? 0 : std::clamp(m_args.initialIndex, 0, int(m_args.items.size()) - 1);
}

ImageViewerModel::~ImageViewerModel()
{
    if (!m_previewSource.isEmpty())
        GalleryThumbnailProvider::releaseImage(m_previewSource);
}

void ImageViewerModel::setCurrentIndex(int index)
{
    const int kept = m_args.items.isEmpty() ? 0 : std::clamp(index, 0, int(m_args.items.size()) - 1);
    if (kept == m_currentIndex)
        return;
    m_currentIndex = kept;
    Q_EMIT currentIndexChanged();
    Q_EMIT currentChanged();
}

bool ImageViewerModel::currentTrashed() const
{
    return m_currentIndex < m_args.items.size() && m_args.items.at(m_currentIndex).whenDeleted.has_value();
}

QString ImageViewerModel::title() const
{
    if (m_currentIndex >= m_args.items.size())
        return {};
    const GalleryItem &item = m_args.items.at(m_currentIndex);
    if (item.alias)
        return *item.alias;
    return currentTranslations().list(QStringLiteral("deviceTypes")).value(int(DeviceType::thisDevice));
}

QString ImageViewerModel::timeText() const
{
    if (m_currentIndex >= m_args.items.size())
        return {};
    return formatItemDate(m_args.items.at(m_currentIndex));
}

QString ImageViewerModel::daysLeftText() const
{
    if (!currentTrashed())
        return {};
    return currentTranslations().plural(
        QStringLiteral("gallery.daysLeft"),
        daysLeftInTrash(m_args.items.at(m_currentIndex), QDateTime::currentDateTimeUtc()));
}

QString ImageViewerModel::currentFileName() const
{
    return m_currentIndex < m_args.items.size() ? m_args.items.at(m_currentIndex).fileName : QString();
}

QSize ImageViewerModel::currentImageSize() const
{
    // The header alone, turned as the decode turns it.
    QImageReader reader(currentPath());
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size.isValid() ? size : QSize();
}

QUrl ImageViewerModel::saveFolder() const
{
    return saveFolderUrl(QStandardPaths::PicturesLocation);
}

QUrl ImageViewerModel::suggestedSaveFile() const
{
    return suggestedSaveUrl(QStandardPaths::PicturesLocation, currentFileName());
}

QString ImageViewerModel::currentPath() const
{
    if (m_currentIndex >= m_args.items.size())
        return {};
    try {
        return galleryItemPath(m_galleryFolder, m_args.items.at(m_currentIndex));
    } catch (const std::exception &) {
        return {};
    }
}

QUrl ImageViewerModel::sourceOf(const GalleryItem &item) const
{
    try {
        // Decoded no larger than the page shows it; the version makes an edited file a
        // new image for the views' cache.
        return GalleryThumbnailProvider::sourceFor(galleryItemPath(m_galleryFolder, item), item.version,
                                                   GalleryThumbnailProvider::viewerProviderId);
    } catch (const std::exception &) {
        // A stored name that leaves the Gallery folder names no file to show.
        return {};
    }
}

QUrl ImageViewerModel::sourceAt(int index) const
{
    if (index < 0 || index >= m_args.items.size())
        return {};
    const GalleryItem &item = m_args.items.at(index);
    return !m_previewId.isEmpty() && item.id == m_previewId ? m_previewSource : sourceOf(item);
}

QString ImageViewerModel::currentHeroTag() const
{
    if (!m_args.sourceId.isEmpty() || m_currentIndex >= m_args.items.size())
        return m_args.sourceId;
    return m_args.items.at(m_currentIndex).id;
}

bool ImageViewerModel::currentBusy() const
{
    return m_busy && m_currentIndex < m_args.items.size() && m_args.items.at(m_currentIndex).id == m_busyId;
}

void ImageViewerModel::showEditedPreview(const QString &id, const QImage &image)
{
    clearEditedPreview();
    m_previewId = id;
    m_previewSource = GalleryThumbnailProvider::holdImage(image);
    for (int row = 0; row < m_args.items.size(); ++row) {
        if (m_args.items.at(row).id == id)
            Q_EMIT dataChanged(index(row), index(row), {SourceRole});
    }
}

void ImageViewerModel::clearEditedPreview()
{
    if (m_previewId.isEmpty())
        return;
    const QString id = m_previewId;
    GalleryThumbnailProvider::releaseImage(m_previewSource);
    m_previewId.clear();
    m_previewSource.clear();
    for (int row = 0; row < m_args.items.size(); ++row) {
        if (m_args.items.at(row).id == id)
            Q_EMIT dataChanged(index(row), index(row), {SourceRole});
    }
}

void ImageViewerModel::showMessage(const QString &message, bool error, bool undo)
{
    if (!m_services)
        return;
    if (error) {
        m_services->showErrorSnackBar(message, std::nullopt, ViewerMargins);
        return;
    }
    std::optional<SnackBarAction> action;
    if (undo) {
        QPointer<ImageViewerModel> self(this);
        action = SnackBarAction{text("common.undo"), [self] {
                                    if (self)
                                        self->undoLastTrash();
                                }};
    }
    m_services->showInfoSnackBar(message, std::move(action), ViewerMargins);
}

void ImageViewerModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
    Q_EMIT currentChanged();
}

void ImageViewerModel::removeAt(int index)
{
    beginRemoveRows({}, index, index);
    m_args.items.removeAt(index);
    endRemoveRows();
    Q_EMIT countChanged();
    m_currentIndex = std::clamp(index, 0, std::max(0, int(m_args.items.size()) - 1));
    Q_EMIT currentIndexChanged();
    Q_EMIT currentChanged();
}

QCoro::Task<bool> ImageViewerModel::setTrashedAt(int index, bool trash)
{
    const GalleryItem item = m_args.items.at(index);
    m_lastRemovedIndex = index;
    m_lastRemovedItem = item;
    std::optional<QDateTime> time;
    if (trash)
        time = m_container->notifier(galleryProvider).now();
    const QPointer<ImageViewerModel> self(this);
    try {
        TrashGalleryItemsAction move{withId(item.id), time};
        co_await m_container->dispatch(galleryProvider, std::move(move));
    } catch (const std::exception &error) {
        if (self)
            showMessage(QString::fromUtf8(error.what()), true);
        co_return false;
    }
    co_return bool(self);
}

QCoro::Task<bool> ImageViewerModel::deleteItemAt(int index)
{
    const GalleryItem item = m_args.items.at(index);
    const QPointer<ImageViewerModel> self(this);
    try {
        DeleteGalleryItemsAction remove{withId(item.id)};
        co_await m_container->dispatch(galleryProvider, std::move(remove));
    } catch (const std::exception &error) {
        if (self)
            showMessage(QString::fromUtf8(error.what()), true);
        co_return false;
    }
    co_return bool(self);
}

int ImageViewerModel::neighbourOf(int index) const
{
    return index + 1 < m_args.items.size() ? index + 1 : index - 1;
}

QCoro::Task<bool> ImageViewerModel::slideTo(int index)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&ImageViewerModel::slideRequested))) {
        setCurrentIndex(index);
        co_return true;
    }
    const QPointer<ImageViewerModel> self(this);
    // Listening before asking: a view that cannot animate answers at once. A view that
    // went away meanwhile does not hold the action up for long.
    auto slid = qCoro(this, &ImageViewerModel::slid, std::chrono::milliseconds(2000));
    Q_EMIT slideRequested(index);
    co_await slid;
    co_return bool(self);
}

QCoro::Task<bool> ImageViewerModel::slideAndRemove(int index, std::function<QCoro::Task<bool>()> act,
                                                   QString closing)
{
    const QPointer<ImageViewerModel> self(this);
    m_acting = true;
    const bool alone = m_args.items.size() == 1;
    if (!alone && !co_await slideTo(neighbourOf(index)))
        co_return false;
    QCoro::Task<bool> acting = act();
    const bool done = co_await acting;
    if (!self)
        co_return false;
    m_acting = false;
    if (!done)
        co_return false;
    if (alone) {
        Q_EMIT closeRequested(closing);
        co_return false;
    }
    removeAt(index);
    co_return true;
}

QCoro::Task<> ImageViewerModel::moveCurrentToTrash()
{
    if (!m_container || m_args.items.isEmpty() || currentTrashed() || m_acting)
        co_return;
    const int index = m_currentIndex;
    std::function<QCoro::Task<bool>()> trash = [this, index] { return setTrashedAt(index, true); };
    QString closing = text("messages.movedToTrash");
    if (!co_await slideAndRemove(index, std::move(trash), std::move(closing)))
        co_return;
    // After the page has moved on.
    QMetaObject::invokeMethod(
        this, [this] { showMessage(text("messages.movedToTrash"), false, true); }, Qt::QueuedConnection);
}

QCoro::Task<bool> ImageViewerModel::undoLastTrash()
{
    if (!m_container || m_lastRemovedIndex < 0 || !m_lastRemovedItem)
        co_return false;
    const GalleryItem item = *m_lastRemovedItem;
    const int index = std::min(m_lastRemovedIndex, int(m_args.items.size()));
    m_lastRemovedIndex = -1;
    m_lastRemovedItem.reset();
    const QPointer<ImageViewerModel> self(this);
    try {
        AddGalleryItemAction restore{item};
        co_await m_container->dispatch(galleryProvider, std::move(restore));
    } catch (const std::exception &error) {
        if (self)
            showMessage(QString::fromUtf8(error.what()), true);
        co_return false;
    }
    if (!self)
        co_return false;
    // The shown image stays in view where the insertion moved it (one page on when
    // the trash had slid forward); then the pager slides to the restored one.
    const bool shownMoves = index <= m_currentIndex && !m_args.items.isEmpty();
    beginInsertRows({}, index, index);
    m_args.items.insert(index, item);
    endInsertRows();
    Q_EMIT countChanged();
    if (shownMoves) {
        m_currentIndex = std::min(m_currentIndex + 1, int(m_args.items.size()) - 1);
        Q_EMIT currentIndexChanged();
        Q_EMIT currentChanged();
    }
    QMetaObject::invokeMethod(
        this, [this, index] { slideToRestored(index); }, Qt::QueuedConnection);
    co_return true;
}

QCoro::Task<> ImageViewerModel::slideToRestored(int index)
{
    if (!co_await slideTo(index))
        co_return;
    showMessage(text("messages.restored"));
}

QCoro::Task<> ImageViewerModel::restoreCurrent()
{
    if (!m_container || m_args.items.isEmpty() || !currentTrashed() || m_acting)
        co_return;
    const int index = m_currentIndex;
    std::function<QCoro::Task<bool>()> restore = [this, index] { return setTrashedAt(index, false); };
    QString closing = text("messages.restored");
    if (co_await slideAndRemove(index, std::move(restore), std::move(closing)))
        showMessage(text("messages.restored"));
}

QCoro::Task<> ImageViewerModel::deleteCurrentPermanently()
{
    if (!m_container || !m_services || m_args.items.isEmpty() || m_acting)
        co_return;
    const int index = m_currentIndex;
    const QString id = m_args.items.at(index).id;
    const QPointer<ImageViewerModel> self(this);
    const QString question = text("confirm.deletePermanently");
    const QString fileLabel = currentTranslations().text(
        QStringLiteral("confirm.fileLabel"), {{QStringLiteral("name"), m_args.items.at(index).fileName}});
    const std::optional<bool> answer = co_await m_services->showYesNoDialog(question, fileLabel);
    // The list may have changed while the dialog was open.
    if (!self || answer != true || m_acting || index >= m_args.items.size() ||
        m_args.items.at(index).id != id)
        co_return;
    std::function<QCoro::Task<bool>()> remove = [this, index] { return deleteItemAt(index); };
    QString closing = text("messages.deletedPermanently");
    if (co_await slideAndRemove(index, std::move(remove), std::move(closing)))
        showMessage(text("messages.deletedPermanently"));
}

void ImageViewerModel::deleteKey()
{
    if (currentTrashed())
        deleteCurrentPermanently();
    else
        moveCurrentToTrash();
}

QCoro::Task<> ImageViewerModel::copyCurrent()
{
    const QString path = currentPath();
    if (!m_clipboard || path.isEmpty())
        co_return;
    const QPointer<ImageViewerModel> self(this);
    bool copied = false;
    try {
        copied = co_await m_clipboard->copyImage(path);
    } catch (const std::exception &error) {
        Loggers::imageViewer().warning(QStringLiteral("Could not copy the image"),
                                       QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    if (copied)
        showMessage(text("messages.copiedToClipboard"));
    else
        showMessage(text("errors.failedToCopy"), true);
}

QCoro::Task<> ImageViewerModel::saveCurrentAs(QUrl target)
{
    const QString path = currentPath();
    const QString destination = target.toLocalFile();
    if (path.isEmpty() || destination.isEmpty())
        co_return;
    const QPointer<ImageViewerModel> self(this);
    QString failure;
    try {
        const QFuture<void> copying =
            QtConcurrent::run([path, destination] { copyFileAtomically(path, destination); });
        co_await copying;
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self || !m_services)
        co_return;
    if (!failure.isEmpty()) {
        showMessage(failure, true);
        co_return;
    }
    m_services->showInfoSnackBar(
        text("messages.imageSaved"),
        SnackBarAction{text("common.open"),
                       [destination] { QDesktopServices::openUrl(QUrl::fromLocalFile(destination)); }},
        ViewerMargins);
}

void ImageViewerModel::showFileInfo()
{
    if (!m_services || m_currentIndex >= m_args.items.size())
        return;
    const QList<FavoriteDevice> saved =
        m_container ? m_container->read(favoritesProvider) : QList<FavoriteDevice>();
    auto *details = new FileDetailsModel(m_args.items.at(m_currentIndex), m_galleryFolder, saved);
    auto show = [](ScreenServices &services, FileDetailsModel *details) -> QCoro::Task<> {
        const QVariantMap properties = FileDetailsModel::sheetProperties(details);
        const QUrl detailsSheet = ScreenServices::viewUrl(QStringLiteral("FileDetailsSheet.qml"));
        co_await services.showAppSheet(detailsSheet, properties);
        details->deleteLater();
    };
    startLogged(show(*m_services, details), Loggers::imageViewer(),
                QStringLiteral("Showing the file details failed"));
}

void ImageViewerModel::edit()
{
    if (!m_services || currentPath().isEmpty() || currentTrashed())
        return;
    const QVariantMap properties{
        {QStringLiteral("viewer"), QVariant::fromValue(static_cast<QObject *>(this))},
        {QStringLiteral("source"), sourceOf(m_args.items.at(m_currentIndex))},
        {QStringLiteral("imageSize"), currentImageSize()}};
    auto open = [](ScreenServices &services, QVariantMap properties) -> QCoro::Task<> {
        const QUrl editorPage = ScreenServices::viewUrl(QStringLiteral("ImageEditorPage.qml"));
        co_await services.pushPage(editorPage, properties);
    };
    startLogged(open(*m_services, properties), Loggers::imageViewer(),
                QStringLiteral("Opening the editor failed"));
}

QCoro::Task<> ImageViewerModel::saveEdit(int quarterTurns, bool flipHorizontally, bool flipVertically,
                                         QRectF crop, bool square)
{
    const QString path = currentPath();
    if (!m_container || path.isEmpty() || m_busy)
        co_return;
    const GalleryItem item = m_args.items.at(m_currentIndex);
    // The viewer may close while the worker edits (Escape, an arriving capture): the
    // save goes on with what it took here, and the model is touched only while it lives.
    Container *const container = m_container;
    const QPointer<ImageViewerModel> self(this);
    // A new name for the edit is never one that another item owns.
    const QSet<QString> taken = galleryItemPaths(m_galleryFolder, m_container->read(galleryProvider));
    m_busyId = item.id;
    setBusy(true);
    QString written;
    QString failure;
    try {
        const QFuture<QImage> editing = QtConcurrent::run([=] {
            QString error;
            const QImage source = decodeWholeImage(path, &error);
            if (source.isNull())
                throw std::runtime_error(("Could not read " + path + ": " + error).toStdString());
            return applyImageEdit(source, quarterTurns, flipHorizontally, flipVertically, crop, square);
        });
        const QImage edited = co_await editing;
        // Shown from memory at once; encoding and writing take longer.
        if (self)
            showEditedPreview(item.id, edited);
        const QFuture<QString> writing =
            QtConcurrent::run([path, edited, taken] { return writeEditedImage(path, edited, taken); });
        written = co_await writing;
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (failure.isEmpty()) {
        // The item names the new file (and a higher version) before an old one goes.
        GalleryItem edited = item;
        edited.version = item.version + 1;
        if (written != path)
            edited.fileName = item.fileName.left(item.fileName.size() - QFileInfo(path).fileName().size()) +
                              QFileInfo(written).fileName();
        try {
            AddGalleryItemAction add{edited};
            co_await container->dispatch(galleryProvider, std::move(add));
            if (written != path)
                deleteFileIfExists(path);
            // Found by its id: trashing others meanwhile moves its row.
            for (int row = 0; self && row < m_args.items.size(); ++row) {
                if (m_args.items.at(row).id != item.id)
                    continue;
                m_args.items[row] = edited;
                Q_EMIT dataChanged(this->index(row), this->index(row));
                Q_EMIT currentChanged();
            }
        } catch (const std::exception &error) {
            if (written != path)
                deleteFileIfExists(written);
            failure = failureText(error);
        }
    }
    if (!self)
        co_return;
    clearEditedPreview();
    setBusy(false);
    if (!failure.isEmpty())
        showMessage(failure, true);
}

int ImageViewerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_args.items.size());
}

QVariant ImageViewerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_args.items.size())
        return {};
    const GalleryItem &item = m_args.items.at(index.row());
    switch (role) {
    case SourceRole:
        return sourceAt(index.row());
    case FileNameRole:
        return item.fileName;
    case ItemIdRole:
        return item.id;
    case HeroTagRole:
        return m_args.sourceId.isEmpty() ? item.id : m_args.sourceId;
    default:
        return {};
    }
}

QHash<int, QByteArray> ImageViewerModel::roleNames() const
{
    return {{SourceRole, "imageSource"},
            {FileNameRole, "fileName"},
            {ItemIdRole, "itemId"},
            {HeroTagRole, "heroTag"}};
}

} // namespace Glintpane
