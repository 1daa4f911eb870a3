#pragma once

#include "core/records/device_type.h"
#include "core/records/favorite_device.h"
#include "core/records/gallery_item.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Glintpane {

// One source of images in the Gallery: a device by its certificate fingerprint, or
// this device (no id).
struct GalleryGroup
{
    std::optional<QString> id;
    QString name;
    std::optional<DeviceType> deviceType;

    bool operator==(const GalleryGroup &) const = default;
};

// The views of the Gallery page besides a group's index.
namespace GalleryView {
constexpr int all = -1;
constexpr int trash = -2;
} // namespace GalleryView

// What the page shows for a chosen view: the view it settled on (a group that went
// away falls back to All, or to the only group left) and the items in display order.
struct GalleryShown
{
    int view = GalleryView::all;
    QList<GalleryItem> items;
};

// The view kept for the life of the process: the group is found again by its id,
// since indices shift when groups come and go.
struct StoredGalleryView
{
    int index = GalleryView::all;
    std::optional<QString> groupId;
};

// The groups of the untrashed items: saved devices first, in the saved order, then
// other sources in the order they first appear (newest first), this device last.
// `thisDeviceName` and `thisDeviceType` name this device's group.
QList<GalleryGroup> galleryGroups(const QList<GalleryItem> &items, const QList<FavoriteDevice> &favorites,
                                  const QString &thisDeviceName, DeviceType thisDeviceType);

// Resolves the stored view against the current groups (and updates it when the view
// falls back) and picks the items to show. The Trash lists the latest moved first.
GalleryShown shownGalleryItems(const QList<GalleryItem> &items, const QList<GalleryGroup> &groups,
                               StoredGalleryView &stored);

// The view to keep after the user chose `view`.
StoredGalleryView storedViewAfterSelecting(int view, const QList<GalleryGroup> &groups);

// Columns of the thumbnail grid for a grid width (without its side insets): tiles of
// about 280, at least 2; zoom level 1 halves them, never below 1.
int galleryColumnCount(qreal gridWidth, qint64 zoom);

// A group name as a chip shows it: longer than 32 characters, its first 29 and "...".
QString ellipsize(const QString &name);

// Whole days left before the purge removes a Trash item: 30 less the whole days since
// it was moved there (0 or less when the purge is late); 30 for an item not in the Trash.
qint64 daysLeftInTrash(const GalleryItem &item, const QDateTime &now);

} // namespace Glintpane
