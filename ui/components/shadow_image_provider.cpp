#include "ui/components/shadow_image_provider.h"

#include <QQmlEngine>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

// A box shadow's blur radius as the deviation of its Gaussian.
qreal sigmaOf(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

std::vector<float> kernelOf(qreal sigma, int reach)
{
    std::vector<float> kernel(size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const float value = sigma > 0 ? float(qExp(-(i * i) / (2 * sigma * sigma))) : (i == 0 ? 1.f : 0.f);
        kernel[size_t(i + reach)] = value;
        sum += value;
    }
    for (float &value : kernel)
        value /= sum;
    return kernel;
}

// One pass of the blur over a square of `side` values, along rows (step 1) or
// columns (step `side`); outside the square counts as empty.
std::vector<float> blurPass(const std::vector<float> &in, int side, const std::vector<float> &kernel,
                            int step)
{
    const int reach = int(kernel.size() / 2);
    std::vector<float> out(in.size(), 0.f);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int along = step == 1 ? x : y;
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                if (along + k >= 0 && along + k < side)
                    sum += in[size_t(y * side + x + k * step)] * kernel[size_t(k + reach)];
            }
            out[size_t(y * side + x)] = sum;
        }
    }
    return out;
}

} // namespace

ShadowImageProvider::ShadowImageProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{
}

int ShadowImageProvider::reach(qreal blurRadius)
{
    return std::max(1, qCeil(3 * sigmaOf(blurRadius)));
}

QImage ShadowImageProvider::shadowImage(qreal blurRadius)
{
    const int r = reach(blurRadius);
    // The rectangle from r to 3r + 1: its middle row and column lie 3 deviations
    // inside its edges, where the blur has reached full strength.
    const int side = 4 * r + 1;
    std::vector<float> mask(size_t(side * side), 0.f);
    for (int y = r; y < 3 * r + 1; ++y)
        std::fill_n(mask.begin() + y * side + r, 2 * r + 1, 1.f);
    const std::vector<float> kernel = kernelOf(sigmaOf(blurRadius), r);
    // Separable: rows, then columns.
    const std::vector<float> blurred = blurPass(blurPass(mask, side, kernel, 1), side, kernel, side);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgba(0, 0, 0, std::clamp(qRound(blurred[size_t(y * side + x)] * 255), 0, 255));
    }
    return image;
}

void ShadowImageProvider::installInto(QQmlEngine &engine)
{
    engine.addImageProvider(QLatin1String(providerId), new ShadowImageProvider);
}

QImage ShadowImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    bool ok = false;
    const qreal blur = id.toDouble(&ok);
    const QImage image = shadowImage(ok ? std::clamp(blur, 0.0, 200.0) : 0.0);
    if (size)
        *size = image.size();
    return image;
}
