#include "ui/pages/image_viewer/image_viewer_model.h"

#include "capture/files/move_into_place.h"
#include "capture/gallery/add_gallery_item_action.h"
#include "capture/gallery/delete_gallery_items_action.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_provider.h"
#include "capture/gallery/image_decoding.h"
#include "capture/gallery/image_edit.h"
#include "capture/gallery/trash_gallery_items_action.h"
#include "capture/platform/clipboard_service.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/texts/text_lookup.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"
#include "ui/pages/gallery/gallery_view_rules.h"
#include "ui/pages/image_viewer/file_details_model.h"
#include "ui/services/save_file_location.h"
#include "ui/services/screen_services.h"
#include "ui/services/worker_failure.h"

#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>
#include <QUrlQuery>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>
#include <exception>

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

ImageViewerModel::~ImageViewerModel() = default;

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

QCoro::Task<> ImageViewerModel::moveCurrentToTrash()
{
    if (!m_container || m_args.items.isEmpty() || currentTrashed())
        co_return;
    const int index = m_currentIndex;
    if (!co_await setTrashedAt(index, true))
        co_return;
    if (m_args.items.size() == 1) {
        Q_EMIT closeRequested(text("messages.movedToTrash"));
        co_return;
    }
    removeAt(index);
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
    beginInsertRows({}, index, index);
    m_args.items.insert(index, item);
    endInsertRows();
    Q_EMIT countChanged();
    m_currentIndex = index;
    Q_EMIT currentIndexChanged();
    Q_EMIT currentChanged();
    showMessage(text("messages.restored"));
    co_return true;
}

QCoro::Task<> ImageViewerModel::restoreCurrent()
{
    if (!m_container || m_args.items.isEmpty() || !currentTrashed())
        co_return;
    const int index = m_currentIndex;
    if (!co_await setTrashedAt(index, false))
        co_return;
    if (m_args.items.size() == 1) {
        Q_EMIT closeRequested(text("messages.restored"));
        co_return;
    }
    removeAt(index);
    showMessage(text("messages.restored"));
}

QCoro::Task<> ImageViewerModel::deleteCurrentPermanently()
{
    if (!m_container || !m_services || m_args.items.isEmpty())
        co_return;
    const int index = m_currentIndex;
    const QString id = m_args.items.at(index).id;
    const QPointer<ImageViewerModel> self(this);
    const QString question = text("confirm.deletePermanently");
    const QString fileLabel = currentTranslations().text(
        QStringLiteral("confirm.fileLabel"), {{QStringLiteral("name"), m_args.items.at(index).fileName}});
    const std::optional<bool> answer = co_await m_services->showYesNoDialog(question, fileLabel);
    // The list may have changed while the dialog was open.
    if (!self || answer != true || index >= m_args.items.size() || m_args.items.at(index).id != id)
        co_return;
    if (!co_await deleteItemAt(index))
        co_return;
    if (m_args.items.size() == 1) {
        Q_EMIT closeRequested(text("messages.deletedPermanently"));
        co_return;
    }
    removeAt(index);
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
    auto *details = new FileDetailsModel(m_args.items.at(m_currentIndex), m_galleryFolder, m_container);
    [](ScreenServices &services, FileDetailsModel *details) -> QCoro::Task<> {
        const QVariantMap properties = FileDetailsModel::sheetProperties(details);
        const QUrl detailsSheet = ScreenServices::viewUrl(QStringLiteral("FileDetailsSheet.qml"));
        co_await services.showAppSheet(detailsSheet, properties);
        details->deleteLater();
    }(*m_services, details);
}

void ImageViewerModel::edit()
{
    if (!m_services || currentPath().isEmpty() || currentTrashed())
        return;
    const QVariantMap properties{
        {QStringLiteral("viewer"), QVariant::fromValue(static_cast<QObject *>(this))},
        {QStringLiteral("source"), sourceOf(m_args.items.at(m_currentIndex))},
        {QStringLiteral("imageSize"), currentImageSize()}};
    [](ScreenServices &services, QVariantMap properties) -> QCoro::Task<> {
        const QUrl editorPage = ScreenServices::viewUrl(QStringLiteral("ImageEditorPage.qml"));
        co_await services.pushPage(editorPage, properties);
    }(*m_services, properties);
}

QCoro::Task<> ImageViewerModel::saveEdit(int quarterTurns, bool flipHorizontally, bool flipVertically,
                                         QRectF crop, bool square)
{
    const QString path = currentPath();
    if (!m_container || path.isEmpty() || m_busy)
        co_return;
    const int index = m_currentIndex;
    const GalleryItem item = m_args.items.at(index);
    // The viewer may close while the worker edits (Escape, an arriving capture): the
    // save goes on with what it took here, and the model is touched only while it lives.
    Container *const container = m_container;
    const QPointer<ImageViewerModel> self(this);
    // A new name for the edit is never one that another item owns.
    const QSet<QString> taken = galleryItemPaths(m_galleryFolder, m_container->read(galleryProvider));
    setBusy(true);
    QString written;
    QString failure;
    try {
        const QFuture<QString> editing = QtConcurrent::run([=] {
            QString error;
            const QImage source = decodeWholeImage(path, &error);
            if (source.isNull())
                throw std::runtime_error(("Could not read " + path + ": " + error).toStdString());
            return writeEditedImage(
                path, applyImageEdit(source, quarterTurns, flipHorizontally, flipVertically, crop, square),
                taken);
        });
        written = co_await editing;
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
            if (self && index < m_args.items.size() && m_args.items.at(index).id == item.id) {
                m_args.items[index] = edited;
                Q_EMIT dataChanged(this->index(index), this->index(index));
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
        return sourceOf(item);
    case FileNameRole:
        return item.fileName;
    case ItemIdRole:
        return item.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> ImageViewerModel::roleNames() const
{
    return {{SourceRole, "imageSource"}, {FileNameRole, "fileName"}, {ItemIdRole, "itemId"}};
}
