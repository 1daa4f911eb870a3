#pragma once

#include "ui/desktop/window_geometry_store.h"

#include <QMap>
#include <QStringList>

using namespace Glintpane;

// The window keys of the settings store, in memory, with the order of the writes.
class FakeWindowGeometryStore : public WindowGeometryStore
{
public:
    QMap<QString, double> values;
    QStringList writes;
    // How many times the store was written.
    int saves = 0;

    std::optional<double> readDouble(const QString &key) const override
    {
        const auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<double>(*it);
    }

    void writeDoubles(const QList<std::pair<QString, double>> &written) override
    {
        ++saves;
        for (const auto &[key, value] : written) {
            values.insert(key, value);
            writes << key;
        }
    }
};
