#include "app/persistence_window_geometry_store.h"

#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_store_error.h"

namespace Glintpane {

PersistenceWindowGeometryStore::PersistenceWindowGeometryStore(
    std::shared_ptr<PersistenceService> persistence)
    : m_persistence(std::move(persistence))
{
}

std::optional<double> PersistenceWindowGeometryStore::readDouble(const QString &key) const
{
    return m_persistence->readDouble(key);
}

void PersistenceWindowGeometryStore::writeDoubles(const QList<std::pair<QString, double>> &values)
{
    // The window moves on whether or not its place can be saved; the store has logged
    // the failure and told the user.
    try {
        m_persistence->writeDoubles(values);
    } catch (const SettingsStoreError &) {
    }
}

} // namespace Glintpane
