#include "ui/theme/backdrop_gradient.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

QColor BackdropGradient::colorAt(const QList<Stop> &stops, qreal position)
{
    if (stops.isEmpty())
        return QColor(Qt::transparent);
    if (position <= stops.first().position)
        return stops.first().color;
    if (position >= stops.last().position)
        return stops.last().color;
    qsizetype next = 1;
    while (stops[next].position < position)
        ++next;
    const Stop &from = stops[next - 1], &to = stops[next];
    const qreal span = to.position - from.position;
    const qreal f = span > 0 ? (position - from.position) / span : 1.0;
    const auto mix = [f](qreal a, qreal b) { return a + (b - a) * f; };
    const qreal alpha = mix(from.color.alphaF(), to.color.alphaF());
    if (alpha <= 0)
        return QColor(Qt::transparent);
    const auto channel = [&](qreal a, qreal b) {
        return std::clamp(mix(a * from.color.alphaF(), b * to.color.alphaF()) / alpha, 0.0, 1.0);
    };
    return QColor::fromRgbF(static_cast<float>(channel(from.color.redF(), to.color.redF())),
                            static_cast<float>(channel(from.color.greenF(), to.color.greenF())),
                            static_cast<float>(channel(from.color.blueF(), to.color.blueF())),
                            static_cast<float>(alpha));
}

BackdropGradient::Band BackdropGradient::bandFor(const QList<Stop> &stops, const QSizeF &area,
                                                 bool rightToLeft, const QPointF &offset, const QSizeF &item)
{
    const QLineF line = lineFor(area, rightToLeft).translated(-offset);
    const qreal length = line.length();
    if (length <= 0 || item.isEmpty()) {
        const QColor only = colorAt(stops, 0);
        Band flat{QPointF(0, 0), item, 0, {{0, only}}};
        for (qsizetype i = 0; i <= stops.size(); ++i)
            flat.stops.append({1, only});
        return flat;
    }
    // Along the line (u) and across it (v), from its start.
    const QPointF u(line.dx() / length, line.dy() / length), v(-u.y(), u.x());
    qreal alongFirst = std::numeric_limits<qreal>::max(), alongLast = std::numeric_limits<qreal>::lowest();
    qreal acrossFirst = alongFirst, acrossLast = alongLast;
    for (const QPointF &corner : {QPointF(0, 0), QPointF(item.width(), 0), QPointF(0, item.height()),
                                  QPointF(item.width(), item.height())}) {
        const QPointF d = corner - line.p1();
        const qreal along = QPointF::dotProduct(d, u), across = QPointF::dotProduct(d, v);
        alongFirst = std::min(alongFirst, along);
        alongLast = std::max(alongLast, along);
        acrossFirst = std::min(acrossFirst, across);
        acrossLast = std::max(acrossLast, across);
    }
    Band band;
    band.origin = line.p1() + u * alongFirst + v * acrossFirst;
    band.size = QSizeF(alongLast - alongFirst, acrossLast - acrossFirst);
    band.degrees = std::atan2(u.y(), u.x()) * 180.0 / std::numbers::pi;
    // The item's part of the line. Every stop is kept, so that a view has as many to
    // bind whatever it covers: one outside the item moves to its nearer side, with the
    // colour there.
    const qreal start = alongFirst / length, end = alongLast / length;
    band.stops.append({0, colorAt(stops, start)});
    for (const Stop &stop : stops) {
        const qreal at = std::clamp(stop.position, start, end);
        band.stops.append(
            {(at - start) / (end - start), at == stop.position ? stop.color : colorAt(stops, at)});
    }
    band.stops.append({1, colorAt(stops, end)});
    return band;
}

} // namespace Glintpane
