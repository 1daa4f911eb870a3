#include "ui/pages/gallery/gallery_view_rules.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace Glintpane {

namespace {

const FavoriteDevice *savedDevice(const QList<FavoriteDevice> &favorites, const QString &fingerprint)
{
    for (const FavoriteDevice &device : favorites) {
        if (device.fingerprint == fingerprint)
            return &device;
    }
    return nullptr;
}

bool inGroup(const GalleryItem &item, const GalleryGroup &group)
{
    return !item.whenDeleted && item.fingerprint == group.id;
}

} // namespace

QList<GalleryGroup> galleryGroups(const QList<GalleryItem> &items, const QList<FavoriteDevice> &favorites,
                                  const QString &thisDeviceName, DeviceType thisDeviceType)
{
    QList<GalleryGroup> groups;
    QSet<QString> seen;
    bool ownImages = false;
    for (const GalleryItem &item : items) {
        if (item.whenDeleted)
            continue;
        if (!item.fingerprint) {
            ownImages = true;
            continue;
        }
        if (seen.contains(*item.fingerprint))
            continue;
        seen.insert(*item.fingerprint);
        GalleryGroup group{.id = item.fingerprint};
        if (const FavoriteDevice *saved = savedDevice(favorites, *item.fingerprint)) {
            group.name = saved->editedAlias.value_or(saved->alias);
            group.deviceType = saved->deviceType;
        } else {
            group.name = item.alias.value_or(QStringLiteral("Unknown"));
        }
        groups.append(group);
    }

    // Saved devices come first, in the user's order.
    qsizetype front = 0;
    for (const FavoriteDevice &device : favorites) {
        const auto found = std::find_if(groups.begin() + front, groups.end(),
                                        [&](const GalleryGroup &g) { return g.id == device.fingerprint; });
        if (found == groups.end())
            continue;
        groups.move(found - groups.begin(), front);
        ++front;
    }
    if (ownImages)
        groups.append(GalleryGroup{.id = std::nullopt, .name = thisDeviceName, .deviceType = thisDeviceType});
    return groups;
}

GalleryShown shownGalleryItems(const QList<GalleryItem> &items, const QList<GalleryGroup> &groups,
                               StoredGalleryView &stored)
{
    int view = stored.index;
    if (view >= 0) {
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&](const GalleryGroup &g) { return g.id == stored.groupId; });
        view = found == groups.end() ? GalleryView::all : int(found - groups.begin());
    }
    if (groups.size() == 1 && view == GalleryView::all) {
        stored = {};
        view = 0;
    }

    GalleryShown shown;
    if (view >= 0) {
        shown.view = view;
        for (const GalleryItem &item : items) {
            if (inGroup(item, groups.at(view)))
                shown.items.append(item);
        }
    } else if (view == GalleryView::trash) {
        shown.view = view;
        for (const GalleryItem &item : items) {
            if (item.whenDeleted)
                shown.items.append(item);
        }
        std::stable_sort(
            shown.items.begin(), shown.items.end(),
            [](const GalleryItem &a, const GalleryItem &b) { return *a.whenDeleted > *b.whenDeleted; });
    } else {
        shown.view = GalleryView::all;
        stored = {};
        for (const GalleryItem &item : items) {
            if (!item.whenDeleted)
                shown.items.append(item);
        }
    }
    return shown;
}

StoredGalleryView storedViewAfterSelecting(int view, const QList<GalleryGroup> &groups)
{
    if (groups.size() < 2)
        return {.index = view == GalleryView::trash ? GalleryView::trash : GalleryView::all};
    if (view >= 0 && view < groups.size())
        return {.index = view, .groupId = groups.at(view).id};
    return {.index = view};
}

int galleryColumnCount(qreal gridWidth, qint64 zoom)
{
    const qreal width = std::max<qreal>(0, gridWidth);
    int columns = std::max(2, int(std::floor((width + 141) / 280)));
    if (zoom > 0)
        columns /= 2;
    return std::max(1, columns);
}

QString ellipsize(const QString &name)
{
    if (name.size() <= 32)
        return name;
    return name.left(29) + QStringLiteral("...");
}

qint64 daysLeftInTrash(const GalleryItem &item, const QDateTime &now)
{
    if (!item.whenDeleted)
        return 30;
    constexpr qint64 DayMs = 24LL * 3600 * 1000;
    return 30 - item.whenDeleted->msecsTo(now) / DayMs;
}

} // namespace Glintpane
