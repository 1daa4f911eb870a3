#pragma once

#include "core/records/device_type.h"
#include "ui/pages/gallery/gallery_chip_list_model.h"
#include "ui/pages/gallery/gallery_tile_model.h"
#include "ui/pages/gallery/gallery_view_rules.h"
#include "ui/qml_shared_instance.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace Glintpane {

class Container;

class ScreenServices;

// The Gallery destination: the chips of its views (All, one per
// source device, the Trash), the shown tiles, the zoom level, multi-select and its
// actions. Everything is derived again from the gallery list and the saved devices
// whenever either changes; changes go through the gallery store's actions.
class GalleryPageModel : public QObject, public QmlSharedInstance<GalleryPageModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(GalleryChipListModel *chips READ chips CONSTANT)
    Q_PROPERTY(GalleryTileModel *tiles READ tiles CONSTANT)
    Q_PROPERTY(int view READ view NOTIFY changed)
    Q_PROPERTY(bool inTrash READ inTrash NOTIFY changed)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectingChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(int barShownCount READ barShownCount NOTIFY changed)
    Q_PROPERTY(int zoom READ zoom NOTIFY zoomChanged)
    // No share sheet on this platform.
    Q_PROPERTY(bool canShare READ canShare CONSTANT)

public:
    explicit GalleryPageModel(ScreenServices &services, QObject *parent = nullptr);

    // The gallery, the saved devices, the settings and the home tab, once the
    // container exists; before that the page is empty.
    void attach(Container &container, QString galleryFolder, DeviceType thisDeviceType);

    GalleryChipListModel *chips() { return &m_chips; }
    GalleryTileModel *tiles() { return &m_tiles; }
    int view() const { return m_shown.view; }
    bool inTrash() const { return m_shown.view == GalleryView::trash; }
    int shownCount() const { return int(m_shown.items.size()); }
    bool selecting() const { return m_selecting; }
    int selectedCount() const;
    int barShownCount() const;
    int zoom() const { return m_zoom; }
    bool canShare() const { return false; }
    const QList<GalleryGroup> &groups() const { return m_groups; }
    const QList<GalleryItem> &shownItems() const { return m_shown.items; }
    const QStringList &selectedIds() const { return m_selectedIds; }

    Q_INVOKABLE static int columnCount(qreal gridWidth, int zoom)
    {
        return galleryColumnCount(gridWidth, zoom);
    }

    Q_INVOKABLE void selectGroup(int view);
    Q_INVOKABLE void openTrash();
    Q_INVOKABLE void enterSelection(const QString &id = {});
    Q_INVOKABLE void exitSelection();
    Q_INVOKABLE void tapTile(int index);
    Q_INVOKABLE void longPressTile(int index);
    Q_INVOKABLE void selectAllShown();
    Q_INVOKABLE void invertShownSelection();
    Q_INVOKABLE void toggleZoom();
    // A tile dragged out of the window: in multi-select the tile joins the selection,
    // and the files travel as `text/uri-list`, the dragged one first, then the other
    // selected ones in shown order.
    Q_INVOKABLE QString startDrag(int index);
    QList<QUrl> dragUrls(int index) const;
    // Files and folders dropped on the window, imported into the Gallery.
    Q_INVOKABLE void addDroppedUrls(const QList<QUrl> &urls);

    // The selection bar's and the Trash header's actions; each completes after the
    // store's action and its message.
    QCoro::Task<> moveToTrashSelected();
    QCoro::Task<> restoreSelected();
    QCoro::Task<> deleteSelectedPermanently();
    QCoro::Task<> emptyTrashNow();
    Q_INVOKABLE void moveSelectedToTrash() { moveToTrashSelected(); }
    Q_INVOKABLE void restoreSelection() { restoreSelected(); }
    Q_INVOKABLE void deleteSelection() { deleteSelectedPermanently(); }
    Q_INVOKABLE void emptyTrash() { emptyTrashNow(); }

Q_SIGNALS:
    void changed();
    void selectingChanged();
    void zoomChanged();

private:
    void rebuild();
    QList<GalleryChip> chipRows() const;
    void setSelecting(bool selecting);
    void toggleSelected(const GalleryItem &item);
    QSet<QString> selectedSet() const;
    QCoro::Task<> trashSelected(bool trash);
    // Asks, then deletes the items of `ids` with their files.
    QCoro::Task<> deletePermanently(QStringList ids);
    // Dispatches a gallery action on the selection; then its message and the end of
    // multi-select, or the error.
    template <typename Action> QCoro::Task<> applyToSelection(Action action, QString done);

    ScreenServices &m_services;
    Container *m_container = nullptr;
    DeviceType m_thisDeviceType = DeviceType::linux;
    GalleryTileModel m_tiles;
    GalleryChipListModel m_chips;
    QList<GalleryGroup> m_groups;
    GalleryShown m_shown;
    StoredGalleryView m_stored;
    bool m_selecting = false;
    QStringList m_selectedIds;
    int m_lastSelectedCount = 0;
    int m_lastShownCount = 0;
    int m_zoom = 0;
};

} // namespace Glintpane
