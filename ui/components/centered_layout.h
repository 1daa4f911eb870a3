#pragma once

#include <QMarginsF>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// Centred content of at most 500 wide inside an available width with side insets
// (`ScreenLayout` in QML): the content width and the two margins around it.
struct CenteredLayout
{
    static constexpr qreal maxContentWidth = 500;

    qreal contentWidth = 0;
    qreal leftMargin = 0;
    qreal rightMargin = 0;

    // An unbounded width, or one that is not a number, gives the full content
    // width with the insets as margins.
    static CenteredLayout of(qreal availableWidth, qreal leftInset, qreal rightInset);

    // Insets of a padded area on this layout: each side at least `minSide`, plus `extra`.
    QMarginsF insets(qreal extra, qreal top = 0, qreal bottom = 0, qreal minSide = 0) const;
};

class ScreenLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {contentWidth, leftMargin, rightMargin}
    Q_INVOKABLE static QVariantMap centered(qreal availableWidth, qreal leftInset = 0, qreal rightInset = 0);
    // True below a window width of 700; a width that is not a number counts as wide.
    Q_INVOKABLE static bool isNarrow(qreal windowWidth);
};

} // namespace Glintpane
