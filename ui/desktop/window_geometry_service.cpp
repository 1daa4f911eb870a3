#include "ui/desktop/window_geometry_service.h"

#include "ui/desktop/window_geometry_store.h"

WindowGeometryService::WindowGeometryService(WindowGeometryStore &store, LayoutSource layout)
    : m_store(store), m_layout(std::move(layout))
{
}

bool WindowGeometryService::isOnScreen(const std::optional<QPointF> &position) const
{
    return ::isOnScreen(position, m_layout().availableAreas);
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
        writePosition(position);
}

void WindowGeometryService::saveWindowSize(const QSizeF &size)
{
    writeSize(size);
}

void WindowGeometryService::saveWindowGeometry(const QPointF &position, const QSizeF &size)
{
    if (!isOnScreen(position))
        return;
    writePosition(position);
    writeSize(size);
}

void WindowGeometryService::writePosition(const QPointF &position)
{
    m_store.writeDouble(kPosX, position.x());
    m_store.writeDouble(kPosY, position.y());
}

void WindowGeometryService::writeSize(const QSizeF &size)
{
    m_store.writeDouble(kHeight, size.height());
    m_store.writeDouble(kWidth, size.width());
}
