#pragma once

#include <QString>

#include <optional>

// The part of the settings store that keeps the window's geometry: doubles by key.
class WindowGeometryStore
{
public:
    virtual ~WindowGeometryStore() = default;

    // The stored double, or nothing when the key is missing.
    virtual std::optional<double> readDouble(const QString &key) const = 0;
    virtual void writeDouble(const QString &key, double value) = 0;
};
