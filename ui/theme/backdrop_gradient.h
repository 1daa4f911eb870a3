#pragma once

#include "ui/theme/color_scheme.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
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

    // The colour at a place on the line (0 its start, 1 its end); beyond the ends, the
    // end colours. Mixed with premultiplied alpha, as Qt's gradients are.
    static QColor colorAt(const QList<Stop> &stops, qreal position);

    // The gradient as a plain rectangle draws it, without a path: a left-to-right
    // gradient over a rectangle of `size` whose top left corner lies at `origin`,
    // turned clockwise by `degrees` about that corner. It covers an item of `item`'s
    // size that lies at `offset` in the area; its stops run from the colour at one side
    // of the item to the colour at the other, two more than the gradient has.
    struct Band
    {
        QPointF origin;
        QSizeF size;
        qreal degrees = 0;
        QList<Stop> stops;
    };
    static Band bandFor(const QList<Stop> &stops, const QSizeF &area, bool rightToLeft, const QPointF &offset,
                        const QSizeF &item);
};

} // namespace Glintpane
