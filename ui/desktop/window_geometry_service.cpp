#include "ui/desktop/window_geometry_service.h"

#include "ui/desktop/window_geometry_store.h"

namespace Glintpane {

WindowGeometryService::WindowGeometryService(WindowGeometryStore &store, LayoutSource layout)
    : m_store(store), m_layout(std::move(layout))
{
}

bool WindowGeometryService::isOnScreen(const std::optional<QPointF> &position) const
{
    return Glintpane::isOnScreen(position, m_layout().availableAreas);
}

SavedWindowGeometry WindowGeometryService::loadWindowGeometry() const
{
    SavedWindowGeometry saved;
    const auto width = m_store.readDouble(kWidth);
    const auto height = m_store.readDouble(kHeight);
    if (width && height)
        saved.size = QSizeF(*width, *height);
    const auto x = m_store.readDouble(kPosX);
    const auto y = m_store.readDouble(kPosY);
    if (x && y)
        saved.position = QPointF(*x, *y);
    return saved;
}

void WindowGeometryService::saveWindowPosition(const QPointF &position)
{
    if (isOnScreen(position))
        m_store.writeDoubles(positionValues(position));
}

void WindowGeometryService::saveWindowSize(const QSizeF &size)
{
    m_store.writeDoubles(sizeValues(size));
}

void WindowGeometryService::saveWindowGeometry(const QPointF &position, const QSizeF &size)
{
    if (!isOnScreen(position))
        return;
    m_store.writeDoubles(positionValues(position) + sizeValues(size));
}

QList<std::pair<QString, double>> WindowGeometryService::positionValues(const QPointF &position)
{
    return {{kPosX, position.x()}, {kPosY, position.y()}};
}

QList<std::pair<QString, double>> WindowGeometryService::sizeValues(const QSizeF &size)
{
    return {{kHeight, size.height()}, {kWidth, size.width()}};
}

} // namespace Glintpane
