#pragma once

#include "ui/services/bool_store.h"

#include <QHash>

using namespace Glintpane;

// Flags kept in memory: the welcome-flag store of the view tests.
class MemoryBoolStore : public BoolStore
{
public:
    std::optional<bool> readBool(const QString &key) const override
    {
        const auto found = m_values.constFind(key);
        return found == m_values.cend() ? std::nullopt : std::optional<bool>(*found);
    }

    QCoro::Task<> writeBool(const QString &key, bool value) override
    {
        m_values.insert(key, value);
        co_return;
    }

private:
    QHash<QString, bool> m_values;
};
