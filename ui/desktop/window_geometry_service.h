#pragma once

#include "ui/desktop/display_layout.h"
#include "ui/desktop/window_placement.h"

#include <QPointF>
#include <QSizeF>

#include <functional>

namespace Glintpane {

class WindowGeometryStore;

// Keeps the main window's position and size in the settings store, in logical pixels.
// A position is stored only when it lies on a display, so that the next start never
// restores the window where nobody can see it.
class WindowGeometryService
{
public:
    using LayoutSource = std::function<DisplayLayout()>;

    static inline const QString kPosX = QStringLiteral("window_pos_x");
    static inline const QString kPosY = QStringLiteral("window_pos_y");
    static inline const QString kWidth = QStringLiteral("window_width");
    static inline const QString kHeight = QStringLiteral("window_height");

    explicit WindowGeometryService(WindowGeometryStore &store, LayoutSource layout = &DisplayLayout::current);

    DisplayLayout displayLayout() const { return m_layout(); }
    bool isOnScreen(const std::optional<QPointF> &position) const;

    SavedWindowGeometry loadWindowGeometry() const;

    void saveWindowPosition(const QPointF &position);
    void saveWindowSize(const QSizeF &size);
    // All four keys, or nothing when the position is off screen.
    void saveWindowGeometry(const QPointF &position, const QSizeF &size);

private:
    static QList<std::pair<QString, double>> positionValues(const QPointF &position);
    static QList<std::pair<QString, double>> sizeValues(const QSizeF &size);

    WindowGeometryStore &m_store;
    LayoutSource m_layout;
};

} // namespace Glintpane
