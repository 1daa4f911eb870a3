#pragma once

#include "core/records/gallery_item.h"
#include "core/state/container.h"
#include "core/state/notifier.h"

#include <QDateTime>
#include <QList>
#include <QSet>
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

    // Paths promised to files on their way into the Gallery folder (a capture's name
    // while it is taken and sent): no other new file gets them meanwhile.
    const QSet<QString> &promisedPaths() const { return m_promised; }
    void promisePath(const QString &path) { m_promised.insert(path); }
    void releasePath(const QString &path) { m_promised.remove(path); }

private:
    Clock m_clock;
    QSet<QString> m_promised;
    std::shared_ptr<PersistenceService> m_persistence;
};

// The Gallery's list of items; changed only by dispatched gallery actions.
extern const ActionSlot<GalleryNotifier> galleryProvider;

} // namespace Glintpane
