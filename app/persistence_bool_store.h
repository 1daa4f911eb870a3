#pragma once

#include "ui/services/bool_store.h"

#include <memory>

namespace Glintpane {

class PersistenceService;

// The root page's flags ("welcome_completed") kept in the settings store.
class PersistenceBoolStore : public BoolStore
{
public:
    explicit PersistenceBoolStore(std::shared_ptr<PersistenceService> persistence);

    std::optional<bool> readBool(const QString &key) const override;
    QCoro::Task<> writeBool(const QString &key, bool value) override;

private:
    std::shared_ptr<PersistenceService> m_persistence;
};

} // namespace Glintpane
