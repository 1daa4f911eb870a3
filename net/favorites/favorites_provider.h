#pragma once

#include "core/state/container.h"
#include "net/favorites/favorites_notifier.h"

// The saved devices; change them with UpdateFavoriteDeviceAction,
// UpdateFavoriteEndpointAction, RemoveFavoriteAction and MoveFavoriteAction.
extern const ActionSlot<FavoritesNotifier> favoritesProvider;
