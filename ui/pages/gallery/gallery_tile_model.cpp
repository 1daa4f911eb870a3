#include "ui/pages/gallery/gallery_tile_model.h"

#include "capture/gallery/gallery_item_path.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"

#include <exception>

namespace Glintpane {

GalleryTileModel::GalleryTileModel(QString galleryFolder, QObject *parent)
    : QAbstractListModel(parent), m_galleryFolder(std::move(galleryFolder))
{
}

namespace {

QStringList idsOf(const QList<GalleryItem> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const GalleryItem &item : items)
        ids.append(item.id);
    return ids;
}

} // namespace

// Removes the rows whose items are gone when the rest keep their order; false when
// the new list is not the old one with rows taken out.
bool GalleryTileModel::removeMissing(const QList<GalleryItem> &items)
{
    const QStringList newIds = idsOf(items);
    const QSet<QString> kept(newIds.begin(), newIds.end());
    QStringList remaining;
    for (const GalleryItem &item : m_items) {
        if (kept.contains(item.id))
            remaining.append(item.id);
    }
    if (remaining != newIds)
        return false;
    for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
        if (kept.contains(m_items.at(row).id))
            continue;
        qsizetype first = row;
        while (first > 0 && !kept.contains(m_items.at(first - 1).id))
            --first;
        beginRemoveRows({}, int(first), int(row));
        m_items.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }
    return true;
}

void GalleryTileModel::setItems(const QList<GalleryItem> &items)
{
    const qsizetype added = items.size() - m_items.size();
    if (added > 0 && items.mid(added) == m_items) {
        beginInsertRows({}, 0, int(added - 1));
        m_items = items;
        endInsertRows();
        return;
    }
    if (items.size() < m_items.size() && removeMissing(items)) {
        m_items = items;
        return;
    }
    if (idsOf(items) == idsOf(m_items)) {
        m_items = items;
        if (!m_items.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)));
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

void GalleryTileModel::setSelected(const QSet<QString> &ids)
{
    if (ids == m_selected)
        return;
    m_selected = ids;
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)), {SelectedRole});
}

int GalleryTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QUrl GalleryTileModel::thumbnailOf(const GalleryItem &item) const
{
    try {
        return GalleryThumbnailProvider::sourceFor(galleryItemPath(m_galleryFolder, item), item.version);
    } catch (const std::exception &) {
        // A stored name that leaves the Gallery folder names no file: a broken tile.
        return {};
    }
}

QVariant GalleryTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const GalleryItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case ThumbnailRole:
        return thumbnailOf(item);
    case SelectedRole:
        return m_selected.contains(item.id);
    case FileNameRole:
        return item.fileName;
    default:
        return {};
    }
}

QHash<int, QByteArray> GalleryTileModel::roleNames() const
{
    return {{IdRole, "itemId"},
            {ThumbnailRole, "thumbnail"},
            {SelectedRole, "selected"},
            {FileNameRole, "fileName"}};
}

} // namespace Glintpane
