#include "net/favorites/favorites_provider.h"

const ActionSlot<FavoritesNotifier> favoritesProvider{"favoritesProvider"};
