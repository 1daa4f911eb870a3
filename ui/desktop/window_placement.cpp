#include "ui/desktop/window_placement.h"

#include "ui/desktop/window_geometry_service.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace Glintpane {

namespace {

// Half-open like a pixel grid: the right and bottom edges belong to the next display.
bool containsPoint(const QRect &area, const QPointF &point)
{
    return point.x() >= area.left() && point.x() < area.left() + area.width() && point.y() >= area.top() &&
           point.y() < area.top() + area.height();
}

QPoint centredOn(const QRect &area, const QSize &size)
{
    // A window taller or wider than the area keeps its title bar reachable.
    const int x = area.left() + std::max(0, (area.width() - size.width()) / 2);
    const int y = area.top() + std::max(0, (area.height() - size.height()) / 2);
    return {x, y};
}

} // namespace

bool isOnScreen(const std::optional<QPointF> &position, const QList<QRect> &availableAreas)
{
    if (!position)
        return false;
    return std::any_of(availableAreas.cbegin(), availableAreas.cend(),
                       [&](const QRect &area) { return containsPoint(area, *position); });
}

QSize defaultWindowSize(const QSize &primaryAvailable)
{
    return {std::max(kMinimumWindowSize.width(), std::min(primaryAvailable.width(), 820)),
            std::max(kMinimumWindowSize.height(), std::min(primaryAvailable.height(), 708))};
}

QRect restoredWindowRect(const SavedWindowGeometry &saved, const DisplayLayout &layout)
{
    const QSize fallbackSize = defaultWindowSize(layout.primaryAvailable.size());
    if (isOnScreen(saved.position, layout.availableAreas)) {
        const QSize size = saved.size ? saved.size->toSize() : fallbackSize;
        return {QPoint(std::lround(saved.position->x()), std::lround(saved.position->y())), size};
    }
    return {centredOn(layout.primaryAvailable, fallbackSize), fallbackSize};
}

void restoreWindowGeometry(QWindow &window, const WindowGeometryService &service)
{
    window.setMinimumSize(kMinimumWindowSize);
    const QRect rect = restoredWindowRect(service.loadWindowGeometry(), service.displayLayout());
    window.resize(rect.size());
    window.setPosition(rect.topLeft());
}

} // namespace Glintpane
