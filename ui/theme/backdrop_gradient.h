#pragma once

#include "ui/theme/color_scheme.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QSizeF>

namespace Glintpane {

// The faint background gradient of the main pages: top to bottom, turned by
// 15 degrees (anticlockwise, or clockwise in right-to-left text) about the centre
// of the area it is laid over; beyond its ends the end colours continue.
struct BackdropGradient
{
    struct Stop
    {
        qreal position;
        QColor color;
    };

    static QList<Stop> stopsOf(const ColorScheme &scheme);

    // The line from the first to the last stop for an area of this size.
    static QLineF lineFor(const QSizeF &area, bool rightToLeft);
};

} // namespace Glintpane
