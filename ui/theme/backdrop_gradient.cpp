#include "ui/theme/backdrop_gradient.h"

#include <cmath>
#include <numbers>

namespace Glintpane {

namespace {

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

} // namespace

QList<BackdropGradient::Stop> BackdropGradient::stopsOf(const ColorScheme &scheme)
{
    const bool dark = scheme.isDark();
    return {
        {0.0, withOpacity(scheme.color(ColorRole::primary), 0.10)},
        {0.32, withOpacity(scheme.color(ColorRole::surface), dark ? 0.06 : 0.04)},
        {1.0, withOpacity(scheme.color(ColorRole::secondary), dark ? 0.03 : 0.02)},
    };
}

QLineF BackdropGradient::lineFor(const QSizeF &area, bool rightToLeft)
{
    // Screen coordinates grow downwards, so a positive angle turns clockwise.
    const qreal angle = (rightToLeft ? 1.0 : -1.0) * std::numbers::pi / 12.0;
    const QPointF centre(area.width() / 2.0, area.height() / 2.0);
    const qreal half = area.height() / 2.0;
    // The downward half-axis (0, half) turned by the angle.
    const QPointF towardsEnd(-half * std::sin(angle), half * std::cos(angle));
    return QLineF(centre - towardsEnd, centre + towardsEnd);
}

} // namespace Glintpane
