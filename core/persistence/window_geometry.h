#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace Glintpane {

// The saved window geometry: each part only when both of its keys are stored.
struct WindowGeometry
{
    std::optional<QSizeF> size;
    std::optional<QPointF> position;
};

} // namespace Glintpane
