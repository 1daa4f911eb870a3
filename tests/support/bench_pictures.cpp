#include "support/bench_pictures.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

QImage BenchPictures::photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(1);
    const auto clamp = [](double value) { return std::clamp(static_cast<int>(value), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double a = std::sin(x * 0.004) * std::cos(y * 0.006);
            const double b = std::sin((x + y) * 0.002);
            const double c = std::cos(x * 0.011 + y * 0.003);
            const int noise = static_cast<int>(random.bounded(13)) - 6;
            line[x] =
                qRgb(clamp(128 + 90 * a + noise), clamp(120 + 80 * b + noise), clamp(110 + 70 * c + noise));
        }
    }
    return image;
}

QImage BenchPictures::textLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, image.width(), 40, QColor(40, 60, 90));
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);
    for (int x = 20; x < image.width(); x += 960) {
        for (int y = 60; y < image.height(); y += 18)
            painter.drawText(
                x, y,
                QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789, line %1").arg(y));
    }
    return image;
}
