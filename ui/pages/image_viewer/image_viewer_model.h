#pragma once

#include "core/services/image_viewer_args.h"

#include <QAbstractListModel>
#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace Glintpane {

class ClipboardService;
class Container;

class ScreenServices;

// The image viewer (`ImageViewer` in QML, one per opened viewer): one page per gallery
// item, the current one's title, time and days left in the Trash, and its actions:
// move to the Trash with undo, restore, delete, copy, save a copy elsewhere, file
// details and edit. An action on the only item left closes the viewer with its
// message (closeRequested), which the page that opened it shows.
class ImageViewerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through the user interface services")
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool currentTrashed READ currentTrashed NOTIFY currentChanged)
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY currentChanged)
    Q_PROPERTY(QString daysLeftText READ daysLeftText NOTIFY currentChanged)
    Q_PROPERTY(QString currentFileName READ currentFileName NOTIFY currentChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The shown image is the one whose edit is being written.
    Q_PROPERTY(bool currentBusy READ currentBusy NOTIFY currentChanged)
    // Where Save as starts: the Pictures folder, the current file's name.
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)
    Q_PROPERTY(QUrl suggestedSaveFile READ suggestedSaveFile NOTIFY currentChanged)
    // The hero tag of the current page, for the flight from and back to its place.
    Q_PROPERTY(QString currentHeroTag READ currentHeroTag NOTIFY currentChanged)

public:
    enum Role { SourceRole = Qt::UserRole + 1, FileNameRole, ItemIdRole, HeroTagRole };

    // Item files lie in `galleryFolder`; an item whose stored name would leave it shows
    // no image. Without a container (views alone) the actions do nothing.
    ImageViewerModel(ImageViewerArgs args, const QString &galleryFolder, QObject *parent = nullptr);
    ImageViewerModel(ImageViewerArgs args, const QString &galleryFolder, Container *container,
                     ScreenServices *services, std::shared_ptr<ClipboardService> clipboard,
                     QObject *parent = nullptr);
    ~ImageViewerModel() override;

    int currentIndex() const { return m_currentIndex; }
    // Kept within the items.
    void setCurrentIndex(int index);
    int count() const { return int(m_args.items.size()); }
    const QList<GalleryItem> &items() const { return m_args.items; }
    bool currentTrashed() const;
    QString title() const;
    QString timeText() const;
    QString daysLeftText() const;
    QString currentFileName() const;
    bool busy() const { return m_busy; }
    bool currentBusy() const;
    QString currentHeroTag() const;
    // The source a page shows: the edited image held in memory while its file is
    // written, else the item's file.
    QUrl sourceAt(int index) const;
    QUrl saveFolder() const;
    QUrl suggestedSaveFile() const;
    // The current item's image size as its file's header gives it; empty when unknown.
    QSize currentImageSize() const;
    // The current item's file; empty when there is none.
    QString currentPath() const;

    Q_INVOKABLE void showNext() { setCurrentIndex(m_currentIndex + 1); }
    Q_INVOKABLE void showPrevious() { setCurrentIndex(m_currentIndex - 1); }

    QCoro::Task<> moveCurrentToTrash();
    QCoro::Task<> restoreCurrent();
    QCoro::Task<> deleteCurrentPermanently();
    // Puts the last trashed item back where it was; false when nothing is recorded.
    QCoro::Task<bool> undoLastTrash();
    QCoro::Task<> copyCurrent();
    QCoro::Task<> saveCurrentAs(QUrl target);
    // Writes the editor's result over the current file (see writeEditedImage).
    QCoro::Task<> saveEdit(int quarterTurns, bool flipHorizontally, bool flipVertically, QRectF crop,
                           bool square = false);

    Q_INVOKABLE void trashCurrent() { moveCurrentToTrash(); }
    Q_INVOKABLE void restore() { restoreCurrent(); }
    Q_INVOKABLE void deleteCurrent() { deleteCurrentPermanently(); }
    Q_INVOKABLE void copy() { copyCurrent(); }
    Q_INVOKABLE void saveAs(const QUrl &target) { saveCurrentAs(target); }
    Q_INVOKABLE void applyEdit(int quarterTurns, bool flipHorizontally, bool flipVertically,
                               const QRectF &crop, bool square)
    {
        saveEdit(quarterTurns, flipHorizontally, flipVertically, crop, square);
    }
    Q_INVOKABLE void showFileInfo();
    Q_INVOKABLE void edit();
    // Delete: a Trash item is deleted, any other moved to the Trash.
    Q_INVOKABLE void deleteKey();
    // The view has ended the slide that slideRequested asked for.
    Q_INVOKABLE void finishSlide() { Q_EMIT slid(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void currentIndexChanged();
    void countChanged();
    void currentChanged();
    void busyChanged();
    // The view should slide to the page (500 ms) and call finishSlide; an action that
    // removes the shown item first slides to its neighbour.
    void slideRequested(int index);
    void slid();
    // The viewer should close; a non-empty message goes to the page that opened it.
    void closeRequested(const QString &message);

private:
    QUrl sourceOf(const GalleryItem &item) const;
    // Slides to the page and completes once the view has (at once without a view);
    // false when the model is gone by then.
    QCoro::Task<bool> slideTo(int index);
    QCoro::Task<> slideToRestored(int index);
    // Slides off the item at `index` and runs the store's action on it; then the only
    // item closes the viewer with `closing`, any other leaves the list (true).
    QCoro::Task<bool> slideAndRemove(int index, std::function<QCoro::Task<bool>()> act, QString closing);
    // The page of an action that removes its item: the next one, else the one before.
    int neighbourOf(int index) const;
    void showEditedPreview(const QString &id, const QImage &image);
    void clearEditedPreview();
    QCoro::Task<bool> setTrashedAt(int index, bool trash);
    QCoro::Task<bool> deleteItemAt(int index);
    void removeAt(int index);
    void showMessage(const QString &message, bool error = false, bool undo = false);
    void setBusy(bool busy);

    ImageViewerArgs m_args;
    QString m_galleryFolder;
    Container *m_container = nullptr;
    ScreenServices *m_services = nullptr;
    std::shared_ptr<ClipboardService> m_clipboard;
    int m_currentIndex = 0;
    int m_lastRemovedIndex = -1;
    std::optional<GalleryItem> m_lastRemovedItem;
    bool m_busy = false;
    QString m_busyId;
    // A trash, restore or delete under way: another is refused until it ends.
    bool m_acting = false;
    QString m_previewId;
    QUrl m_previewSource;
};

} // namespace Glintpane
