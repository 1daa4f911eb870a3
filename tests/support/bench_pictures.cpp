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

namespace {

// A window's frame: a title bar with its title and three buttons, a body of `body`.
QRect drawWindow(QPainter &painter, const QRect &frame, const QString &title, const QColor &body)
{
    painter.fillRect(frame.adjusted(4, 4, 4, 4), QColor(0, 0, 0, 60));
    painter.fillRect(frame, body);
    const QRect bar(frame.topLeft(), QSize(frame.width(), 30));
    painter.fillRect(bar, QColor(235, 235, 238));
    painter.setPen(QColor(40, 40, 45));
    painter.drawText(bar.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    const QColor buttons[] = {QColor(237, 106, 94), QColor(245, 191, 79), QColor(98, 197, 84)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(buttons[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(bar.right() - 20 - 22 * i, bar.center().y()), 7, 7);
    }
    return frame.adjusted(0, 30, 0, 0);
}

} // namespace

QImage BenchPictures::desktopLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wallpaper(0, 0, size.width(), size.height());
    wallpaper.setColorAt(0, QColor(32, 74, 135));
    wallpaper.setColorAt(0.6, QColor(92, 53, 102));
    wallpaper.setColorAt(1, QColor(206, 92, 0));
    painter.fillRect(image.rect(), wallpaper);
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);

    const int scale = std::max(1, size.width() / 1920);
    const auto at = [&](int x, int y, int w, int h) {
        return QRect(x * scale, y * scale, w * scale, h * scale);
    };

    // A document.
    QRect body = drawWindow(painter, at(80, 60, 900, 700), QStringLiteral("Report.odt"), Qt::white);
    painter.setPen(QColor(30, 30, 30));
    for (int y = body.top() + 30; y < body.bottom() - 10; y += 19)
        painter.drawText(body.left() + 40, y,
                         QStringLiteral("Quarterly figures for line %1 rose against the same period, as the "
                                        "table below shows.")
                             .arg(y));
    // A terminal over it.
    body = drawWindow(painter, at(700, 380, 820, 520), QStringLiteral("Terminal"), QColor(30, 30, 30));
    QFont mono(QStringLiteral("monospace"));
    mono.setPixelSize(13);
    painter.setFont(mono);
    for (int y = body.top() + 20, line = 0; y < body.bottom() - 6; y += 17, ++line) {
        painter.setPen(line % 3 == 0 ? QColor(138, 226, 52) : QColor(211, 215, 207));
        painter.drawText(
            body.left() + 10, y,
            QStringLiteral("user@host:~/src$ make -j4 target_%1  [%2%]").arg(line).arg(line * 7 % 100));
    }
    // A form with a sidebar and buttons.
    painter.setFont(font);
    body = drawWindow(painter, at(1180, 120, 640, 560), QStringLiteral("Settings"), QColor(250, 250, 250));
    painter.fillRect(QRect(body.topLeft(), QSize(180 * scale, body.height())), QColor(240, 240, 243));
    for (int i = 0; i < 10; ++i) {
        painter.setPen(i == 2 ? QColor(25, 118, 210) : QColor(60, 60, 60));
        painter.drawText(body.left() + 16, body.top() + 30 + i * 32 * scale,
                         QStringLiteral("Section %1").arg(i));
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(body.left() + 200 * scale, body.top() + 30 + i * 32 * scale,
                         QStringLiteral("Option %1 of the selected section").arg(i));
    }
    const QColor accents[] = {QColor(25, 118, 210), QColor(56, 142, 60), QColor(211, 47, 47)};
    for (int i = 0; i < 3; ++i) {
        const QRect button(body.right() - (130 + 120 * i) * scale, body.bottom() - 50 * scale, 110 * scale,
                           34 * scale);
        painter.setBrush(accents[i]);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(button, 6, 6);
        painter.setPen(Qt::white);
        painter.drawText(button, Qt::AlignCenter, QStringLiteral("Action %1").arg(i));
    }
    // The panel with launchers and a clock.
    const QRect panel(0, size.height() - 44 * scale, size.width(), 44 * scale);
    painter.fillRect(panel, QColor(20, 20, 24, 230));
    for (int i = 0; i < 8; ++i) {
        painter.setBrush(QColor::fromHsv(i * 45, 160, 220));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(
            QRect(panel.left() + (12 + 44 * i) * scale, panel.top() + 6 * scale, 32 * scale, 32 * scale), 8,
            8);
    }
    painter.setPen(Qt::white);
    painter.drawText(panel.adjusted(0, 0, -20 * scale, 0), Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("Thu 17 Dec  14:32"));
    return image;
}
