#include "app/persistence_window_geometry_store.h"

#include "core/persistence/persistence_service.h"

PersistenceWindowGeometryStore::PersistenceWindowGeometryStore(
    std::shared_ptr<PersistenceService> persistence)
    : m_persistence(std::move(persistence))
{
}

std::optional<double> PersistenceWindowGeometryStore::readDouble(const QString &key) const
{
    return m_persistence->readDouble(key);
}

void PersistenceWindowGeometryStore::writeDouble(const QString &key, double value)
{
    m_persistence->writeDouble(key, value);
}
