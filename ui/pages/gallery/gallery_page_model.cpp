#include "ui/pages/gallery/gallery_page_model.h"

#include "capture/gallery/add_dropped_images.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/purge_expired_trash.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/texts/locale_settings.h"
#include "core/texts/text_lookup.h"
#include "net/favorites/favorites_notifier.h"
#include "ui/components/device_type_icon.h"
#include "ui/pages/home_shell/home_tab_provider.h"
#include "ui/services/screen_services.h"

#include <QPointer>

#include <exception>

namespace Glintpane {

namespace {

QString text(const char *path)
{
    return currentTranslations().text(QLatin1String(path));
}

QString countText(const char *single, const char *counted, qsizetype n)
{
    if (n == 1)
        return text(single);
    return currentTranslations().text(QLatin1String(counted), {{QStringLiteral("n"), qint64(n)}});
}

// Groups keep their chip while others come and go, whatever their index.
QString chipKey(const GalleryGroup &group)
{
    return group.id ? QStringLiteral("device:") + *group.id : QStringLiteral("this");
}

GalleryItemPredicate idIn(const QSet<QString> &ids)
{
    return [ids](const GalleryItem &item) { return ids.contains(item.id); };
}

} // namespace

GalleryPageModel::GalleryPageModel(ScreenServices &services, QObject *parent)
    : QObject(parent), m_services(services), m_tiles(QString(), this), m_chips(this)
{
}

void GalleryPageModel::attach(Container &container, QString galleryFolder, DeviceType thisDeviceType)
{
    m_container = &container;
    m_thisDeviceType = thisDeviceType;
    m_tiles.setGalleryFolder(std::move(galleryFolder));
    const auto follow = [this] { rebuild(); };
    container.listen(galleryProvider, this, follow);
    container.listen(favoritesProvider, this, follow);
    container.listen(settingsProvider, this, [this] {
        const int zoom = int(m_container->read(settingsProvider).galleryZoom);
        if (zoom != m_zoom) {
            m_zoom = zoom;
            Q_EMIT zoomChanged();
        }
    });
    // Leaving the Gallery destination ends multi-select.
    container.listen(homeTabProvider, this, [this] {
        if (m_container->read(homeTabProvider) != HomeTab::gallery)
            exitSelection();
    });
    // The chips' labels (All, this device's group) are texts of the current language.
    connect(&LocaleSettings::instance(), &LocaleSettings::currentTranslationsChanged, this,
            &GalleryPageModel::rebuild, Qt::UniqueConnection);
    m_zoom = int(container.read(settingsProvider).galleryZoom);
    Q_EMIT zoomChanged();
    rebuild();
}

void GalleryPageModel::rebuild()
{
    if (!m_container)
        return;
    const QList<GalleryItem> items = m_container->read(galleryProvider);
    const QString thisDevice =
        currentTranslations().list(QStringLiteral("deviceTypes")).value(int(DeviceType::thisDevice));
    m_groups = galleryGroups(items, m_container->read(favoritesProvider), thisDevice, m_thisDeviceType);
    m_shown = shownGalleryItems(items, m_groups, m_stored);
    m_tiles.setItems(m_shown.items);
    m_chips.setChips(chipRows());

    // A selected item that is no longer shown ends multi-select.
    if (m_selecting) {
        QSet<QString> shownIds;
        for (const GalleryItem &item : m_shown.items)
            shownIds.insert(item.id);
        for (const QString &id : m_selectedIds) {
            if (!shownIds.contains(id)) {
                QMetaObject::invokeMethod(this, &GalleryPageModel::exitSelection, Qt::QueuedConnection);
                break;
            }
        }
        m_lastSelectedCount = int(m_selectedIds.size());
        m_lastShownCount = int(m_shown.items.size());
    }
    m_tiles.setSelected(m_selecting ? selectedSet() : QSet<QString>());
    Q_EMIT changed();
}

QList<GalleryChip> GalleryPageModel::chipRows() const
{
    QList<GalleryChip> list;
    if (m_groups.size() != 1)
        list.append({.key = QStringLiteral("all"),
                     .view = GalleryView::all,
                     .label = m_groups.isEmpty() ? text("gallery.galleryEmptyBody") : text("gallery.all"),
                     .selected = m_shown.view == GalleryView::all});
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const GalleryGroup &group = m_groups.at(i);
        list.append({.key = chipKey(group),
                     .view = int(i),
                     .label = ellipsize(group.name),
                     .iconSource = group.deviceType ? deviceTypeIconSource(*group.deviceType) : QString(),
                     .selected = m_shown.view == i});
    }
    return list;
}

int GalleryPageModel::selectedCount() const
{
    return m_selecting ? int(m_selectedIds.size()) : m_lastSelectedCount;
}

int GalleryPageModel::barShownCount() const
{
    return m_selecting ? int(m_shown.items.size()) : m_lastShownCount;
}

QSet<QString> GalleryPageModel::selectedSet() const
{
    return QSet<QString>(m_selectedIds.begin(), m_selectedIds.end());
}

void GalleryPageModel::setSelecting(bool selecting)
{
    if (selecting == m_selecting)
        return;
    m_selecting = selecting;
    Q_EMIT selectingChanged();
}

void GalleryPageModel::selectGroup(int view)
{
    exitSelection();
    m_stored = storedViewAfterSelecting(view, m_groups);
    rebuild();
}

void GalleryPageModel::openTrash()
{
    if (m_container)
        purgeExpiredTrash(*m_container);
    selectGroup(GalleryView::trash);
}

void GalleryPageModel::enterSelection(const QString &id)
{
    setSelecting(true);
    m_selectedIds = id.isEmpty() ? QStringList() : QStringList{id};
    m_services.hideSnackBar();
    rebuild();
}

void GalleryPageModel::exitSelection()
{
    if (!m_selecting && m_selectedIds.isEmpty())
        return;
    setSelecting(false);
    m_selectedIds.clear();
    rebuild();
}

void GalleryPageModel::toggleSelected(const GalleryItem &item)
{
    if (m_selectedIds.removeOne(item.id)) {
        if (m_selectedIds.isEmpty()) {
            exitSelection();
            return;
        }
    } else {
        m_selectedIds.append(item.id);
    }
    rebuild();
}

void GalleryPageModel::tapTile(int index)
{
    if (index < 0 || index >= m_shown.items.size())
        return;
    if (m_selecting) {
        toggleSelected(m_shown.items.at(index));
        return;
    }
    if (m_container)
        m_container->read(uiServicesProvider)->showImageViewer(ImageViewerArgs{m_shown.items, index, {}});
}

void GalleryPageModel::longPressTile(int index)
{
    if (index < 0 || index >= m_shown.items.size())
        return;
    const QString id = m_shown.items.at(index).id;
    if (!m_selecting) {
        enterSelection(id);
    } else if (!m_selectedIds.contains(id)) {
        m_selectedIds.append(id);
        rebuild();
    }
}

void GalleryPageModel::selectAllShown()
{
    m_selectedIds.clear();
    for (const GalleryItem &item : m_shown.items)
        m_selectedIds.append(item.id);
    rebuild();
}

void GalleryPageModel::invertShownSelection()
{
    const QSet<QString> selected = selectedSet();
    m_selectedIds.clear();
    for (const GalleryItem &item : m_shown.items) {
        if (!selected.contains(item.id))
            m_selectedIds.append(item.id);
    }
    if (m_selectedIds.isEmpty())
        exitSelection();
    else
        rebuild();
}

QList<QUrl> GalleryPageModel::dragUrls(int index) const
{
    if (index < 0 || index >= m_shown.items.size())
        return {};
    QList<GalleryItem> dragged{m_shown.items.at(index)};
    if (m_selecting) {
        const QSet<QString> selected = selectedSet();
        for (const GalleryItem &item : m_shown.items) {
            if (item.id != dragged.first().id && selected.contains(item.id))
                dragged.append(item);
        }
    }
    QList<QUrl> urls;
    for (const GalleryItem &item : dragged) {
        try {
            urls.append(QUrl::fromLocalFile(galleryItemPath(m_tiles.galleryFolder(), item)));
        } catch (const std::exception &) {
            // A stored name that leaves the Gallery folder names no file to hand out.
        }
    }
    return urls;
}

QString GalleryPageModel::startDrag(int index)
{
    if (index < 0 || index >= m_shown.items.size())
        return {};
    const QString id = m_shown.items.at(index).id;
    if (m_selecting && !m_selectedIds.contains(id)) {
        m_selectedIds.append(id);
        rebuild();
    }
    QString list;
    for (const QUrl &url : dragUrls(index))
        list += url.toString(QUrl::FullyEncoded) + QStringLiteral("\r\n");
    return list;
}

void GalleryPageModel::toggleZoom()
{
    if (!m_container)
        return;
    startLogged(m_container->notifier(settingsProvider).setGalleryZoom(m_zoom == 0 ? 1 : 0),
                Loggers::galleryPage(), QStringLiteral("Could not store the zoom level"));
}

void GalleryPageModel::addDroppedUrls(const QList<QUrl> &urls)
{
    if (m_container)
        addDroppedImages(*m_container, urls);
}

template <typename Action> QCoro::Task<> GalleryPageModel::applyToSelection(Action action, QString done)
{
    const QPointer<GalleryPageModel> self(this);
    try {
        co_await m_container->dispatch(galleryProvider, std::move(action));
    } catch (const std::exception &error) {
        if (self)
            m_services.showErrorSnackBar(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    m_services.showInfoSnackBar(done);
    exitSelection();
}

QCoro::Task<> GalleryPageModel::trashSelected(bool trash)
{
    if (!m_container || m_selectedIds.isEmpty())
        co_return;
    const qsizetype n = m_selectedIds.size();
    std::optional<QDateTime> time;
    if (trash)
        time = m_container->notifier(galleryProvider).now();
    TrashGalleryItemsAction move{idIn(selectedSet()), time};
    QString done = trash ? countText("messages.movedToTrash", "messages.movedToTrashCount", n)
                         : countText("messages.restored", "messages.restoredCount", n);
    co_await applyToSelection(std::move(move), std::move(done));
}

QCoro::Task<> GalleryPageModel::moveToTrashSelected()
{
    co_await trashSelected(true);
}

QCoro::Task<> GalleryPageModel::restoreSelected()
{
    co_await trashSelected(false);
}

QCoro::Task<> GalleryPageModel::deleteSelectedPermanently()
{
    co_await deletePermanently(m_selectedIds);
}

QCoro::Task<> GalleryPageModel::deletePermanently(QStringList ids)
{
    if (!m_container || ids.isEmpty())
        co_return;
    const QPointer<GalleryPageModel> self(this);
    const qsizetype n = ids.size();
    QString message;
    if (n == 1) {
        QString name;
        for (const GalleryItem &item : m_shown.items) {
            if (item.id == ids.first())
                name = item.fileName;
        }
        message =
            currentTranslations().text(QStringLiteral("confirm.fileLabel"), {{QStringLiteral("name"), name}});
    } else {
        message = currentTranslations().plural(QStringLiteral("confirm.filesSelected"), n);
    }
    const QString question = text("confirm.deletePermanently");
    const std::optional<bool> answer = co_await m_services.showYesNoDialog(question, message);
    if (!self || answer != true)
        co_return;
    DeleteGalleryItemsAction remove{idIn(QSet<QString>(ids.begin(), ids.end()))};
    QString done = countText("messages.deletedPermanently", "messages.deletedPermanentlyCount", n);
    co_await applyToSelection(std::move(remove), std::move(done));
}

QCoro::Task<> GalleryPageModel::emptyTrashNow()
{
    // The whole Trash, whatever is ticked: a multi-select that is on keeps its ticks
    // when the question is answered no.
    QStringList all;
    for (const GalleryItem &item : m_shown.items)
        all.append(item.id);
    co_await deletePermanently(std::move(all));
}

} // namespace Glintpane
