#include "ui/components/centered_layout.h"

#include "ui/pages/home_shell/home_shell_model.h"

#include <QMarginsF>

#include <algorithm>
#include <cmath>

namespace Glintpane {

CenteredLayout CenteredLayout::of(qreal availableWidth, qreal leftInset, qreal rightInset)
{
    if (std::isnan(availableWidth) || std::isinf(availableWidth))
        return {maxContentWidth, leftInset, rightInset};
    const qreal inner = std::max<qreal>(0, availableWidth - leftInset - rightInset);
    const qreal content = std::min(inner, maxContentWidth);
    const qreal side = std::max<qreal>(0, (inner - content) / 2);
    return {content, leftInset + side, rightInset + side};
}

QMarginsF CenteredLayout::insets(qreal extra, qreal top, qreal bottom, qreal minSide) const
{
    return QMarginsF(std::max(leftMargin, minSide) + extra, top, std::max(rightMargin, minSide) + extra,
                     bottom);
}

QVariantMap ScreenLayout::centered(qreal availableWidth, qreal leftInset, qreal rightInset)
{
    const CenteredLayout layout = CenteredLayout::of(availableWidth, leftInset, rightInset);
    return {{QStringLiteral("contentWidth"), layout.contentWidth},
            {QStringLiteral("leftMargin"), layout.leftMargin},
            {QStringLiteral("rightMargin"), layout.rightMargin}};
}

bool ScreenLayout::isNarrow(qreal windowWidth)
{
    return HomeShellModel::isNarrowWidth(windowWidth);
}

} // namespace Glintpane
