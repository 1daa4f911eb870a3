#pragma once

#include <QImage>
#include <QQuickImageProvider>

class QQmlEngine;

// The soft shadow of a rectangle as a nine-patch ("image://shadow/<blur>"): black,
// its alpha a rectangle blurred as a box shadow of that blur radius. A BorderImage
// stretches it under any rectangle, so a grid of shadowed tiles costs no effect pass.
class ShadowImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "shadow";

    ShadowImageProvider();

    // How far the shadow reaches beyond the rectangle's edge, and the image's border
    // (twice that): what a BorderImage needs for each blur radius.
    static int reach(qreal blurRadius);
    static QImage shadowImage(qreal blurRadius);
    static void installInto(QQmlEngine &engine);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
