#include "app/persistence_bool_store.h"

#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_store_error.h"

namespace Glintpane {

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
    // The store saves before it returns. When it cannot, it has logged that and told the
    // user; the value still holds for this run.
    try {
        m_persistence->writeBool(key, value);
    } catch (const SettingsStoreError &) {
    }
    co_return;
}

} // namespace Glintpane
