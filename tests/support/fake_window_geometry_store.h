#pragma once

#include "ui/desktop/window_geometry_store.h"

#include <QMap>
#include <QStringList>

// The window keys of the settings store, in memory, with the order of the writes.
class FakeWindowGeometryStore : public WindowGeometryStore
{
public:
    QMap<QString, double> values;
    QStringList writes;

    std::optional<double> readDouble(const QString &key) const override
    {
        const auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<double>(*it);
    }

    void writeDouble(const QString &key, double value) override
    {
        values.insert(key, value);
        writes << key;
    }
};
