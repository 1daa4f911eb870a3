#pragma once

#include "ui/desktop/window_geometry_store.h"

#include <memory>

namespace Glintpane {

class PersistenceService;

// The window's geometry keys in the settings store.
class PersistenceWindowGeometryStore : public WindowGeometryStore
{
public:
    explicit PersistenceWindowGeometryStore(std::shared_ptr<PersistenceService> persistence);

    std::optional<double> readDouble(const QString &key) const override;
    void writeDoubles(const QList<std::pair<QString, double>> &values) override;

private:
    std::shared_ptr<PersistenceService> m_persistence;
};

} // namespace Glintpane
