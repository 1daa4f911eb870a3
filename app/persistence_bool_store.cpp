#include "app/persistence_bool_store.h"

#include "core/persistence/persistence_service.h"

PersistenceBoolStore::PersistenceBoolStore(std::shared_ptr<PersistenceService> persistence)
    : m_persistence(std::move(persistence))
{
}

std::optional<bool> PersistenceBoolStore::readBool(const QString &key) const
{
    return m_persistence->readBool(key);
}

QCoro::Task<> PersistenceBoolStore::writeBool(const QString &key, bool value)
{
    // The store saves before it returns and throws when it cannot.
    m_persistence->writeBool(key, value);
    co_return;
}
