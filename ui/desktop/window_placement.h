#pragma once

#include "ui/desktop/display_layout.h"

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <optional>

class QWindow;

namespace Glintpane {

class WindowGeometryService;

// The geometry kept from the last run; each part only when both of its keys were stored.
struct SavedWindowGeometry
{
    std::optional<QSizeF> size;
    std::optional<QPointF> position;
};

// The main window never gets smaller than this.
inline constexpr QSize kMinimumWindowSize{400, 500};

// True when a window whose top-left corner lies at `position` is visible: the point
// lies inside the usable area of one of the displays. No position is never on screen.
bool isOnScreen(const std::optional<QPointF> &position, const QList<QRect> &availableAreas);

// 820 x 708 where the display allows it, never below the minimum size.
QSize defaultWindowSize(const QSize &primaryAvailable);

// The window's first geometry: the saved one when its position is on screen (the
// default size when only a position was saved), else the default size centred on the
// primary display.
QRect restoredWindowRect(const SavedWindowGeometry &saved, const DisplayLayout &layout);

// Places the window before it is first shown.
void restoreWindowGeometry(QWindow &window, const WindowGeometryService &service);

} // namespace Glintpane
