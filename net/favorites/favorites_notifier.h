#pragma once

#include "core/records/favorite_device.h"
#include "core/state/container.h"
#include "core/state/notifier.h"

#include <QList>

#include <memory>

namespace Glintpane {

class PersistenceService;

// The saved devices in the user's order. The list changes only through the actions of
// this folder; each writes the whole new list under "devices" before it becomes the
// state, so the store and the state never differ, and a failed write leaves both as
// they were.
class FavoritesNotifier : public Notifier<QList<FavoriteDevice>>
{
public:
    QList<FavoriteDevice> init() override;

    // Writes the list to the store and gives it back as the next state; throws when the
    // store cannot save it.
    QList<FavoriteDevice> persist(QList<FavoriteDevice> devices);

private:
    std::shared_ptr<PersistenceService> m_persistence;
};

// The saved devices; change them with UpdateFavoriteDeviceAction,
// UpdateFavoriteEndpointAction, RemoveFavoriteAction and MoveFavoriteAction.
extern const ActionSlot<FavoritesNotifier> favoritesProvider;

} // namespace Glintpane
