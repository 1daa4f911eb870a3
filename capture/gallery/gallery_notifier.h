#pragma once

#include "core/records/gallery_item.h"
#include "core/state/container.h"
#include "core/state/notifier.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace Glintpane {

class PersistenceService;

// Holds the Gallery: the list of items, which is the only index of the Gallery folder.
// Its state changes only through the dispatched gallery actions (AddGalleryItemAction,
// AddFilesToGalleryAction, TrashGalleryItemsAction, DeleteGalleryItemsAction), which
// the container runs one after another, so an action always builds on the list that
// the previous one left. Every change is written whole to the settings store before
// the slot takes it; a failed write fails the dispatch and keeps the old list.
class GalleryNotifier : public Notifier<QList<GalleryItem>>
{
public:
    using Clock = std::function<QDateTime()>;

    // `clock` gives the current time in UTC (tests pass their own).
    explicit GalleryNotifier(Clock clock = &QDateTime::currentDateTimeUtc);

    QList<GalleryItem> init() override;

    const QString &galleryDirectory() const;
    QDateTime now() const { return m_clock(); }

    // Writes the list to the store (throws SettingsStoreError) and gives it back, for
    // the actions to return as the new state.
    QList<GalleryItem> save(QList<GalleryItem> items) const;

private:
    Clock m_clock;
    std::shared_ptr<PersistenceService> m_persistence;
};

// The Gallery's list of items; changed only by dispatched gallery actions.
extern const ActionSlot<GalleryNotifier> galleryProvider;

} // namespace Glintpane
