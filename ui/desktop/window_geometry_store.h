#pragma once

#include <QList>
#include <QString>

#include <utility>

#include <optional>

namespace Glintpane {

// The part of the settings store that keeps the window's geometry: doubles by key.
class WindowGeometryStore
{
public:
    virtual ~WindowGeometryStore() = default;

    // The stored double, or nothing when the key is missing.
    virtual std::optional<double> readDouble(const QString &key) const = 0;
    // The values together, in one write of the store (none when they are as stored):
    // a window that was moved and resized costs one write, not one per key.
    virtual void writeDoubles(const QList<std::pair<QString, double>> &values) = 0;
};

} // namespace Glintpane
