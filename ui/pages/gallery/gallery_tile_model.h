#pragma once

#include "core/records/gallery_item.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// The tiles of the Gallery grid: the shown items with their thumbnail sources and
// whether each is selected. A new list that only drops or prepends items changes the
// rows in place, so the grid keeps its scroll position when images are trashed or
// arrive.
class GalleryTileModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Gallery page")

public:
    enum Role { IdRole = Qt::UserRole + 1, ThumbnailRole, SelectedRole, FileNameRole };

    explicit GalleryTileModel(QString galleryFolder, QObject *parent = nullptr);

    void setGalleryFolder(QString galleryFolder) { m_galleryFolder = std::move(galleryFolder); }
    const QString &galleryFolder() const { return m_galleryFolder; }
    void setItems(const QList<GalleryItem> &items);
    void setSelected(const QSet<QString> &ids);
    const QList<GalleryItem> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QUrl thumbnailOf(const GalleryItem &item) const;
    bool removeMissing(const QList<GalleryItem> &items);

    QString m_galleryFolder;
    QList<GalleryItem> m_items;
    QSet<QString> m_selected;
};

} // namespace Glintpane
