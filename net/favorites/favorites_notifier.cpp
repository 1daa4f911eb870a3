#include "net/favorites/favorites_notifier.h"

#include "core/persistence/persistence_service.h"

namespace Glintpane {

QList<FavoriteDevice> FavoritesNotifier::init()
{
    m_persistence = container().read(persistenceProvider);
    return m_persistence->getFavorites();
}

QList<FavoriteDevice> FavoritesNotifier::persist(QList<FavoriteDevice> devices)
{
    m_persistence->setFavorites(devices);
    return devices;
}

const ActionSlot<FavoritesNotifier> favoritesProvider{"favoritesProvider"};

} // namespace Glintpane
