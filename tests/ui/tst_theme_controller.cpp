// The theme's inputs: which seed wins, which brightness a mode shows, the fonts
// by language, and the backdrop gradient's stops, direction and the turned rectangle
// that draws it.
#include "ui/theme/backdrop_gradient.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/hct.h"
#include "ui/theme/theme_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Glintpane;

Q_DECLARE_METATYPE(ThemeMode)

class TestThemeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seedPrefersStoredThenSystemThenDefault()
    {
        ThemeController theme{nullptr};
        QCOMPARE(theme.seed(), QRgb(0xFFB8AA2E));
        theme.setDynamicPrimaryColor(0xFF1E88E5);
        QCOMPARE(theme.seed(), QRgb(0xFF1E88E5));
        theme.setPrimaryColor(0xFF8E24AA);
        QCOMPARE(theme.seed(), QRgb(0xFF8E24AA));
        theme.setPrimaryColor(std::nullopt);
        QCOMPARE(theme.seed(), QRgb(0xFF1E88E5));
    }

    void modePicksBrightness_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("platformDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("system on a light desktop") << ThemeMode::system << false << false;
        QTest::newRow("system on a dark desktop") << ThemeMode::system << true << true;
        QTest::newRow("light on a dark desktop") << ThemeMode::light << true << false;
        QTest::newRow("dark on a light desktop") << ThemeMode::dark << false << true;
    }
    void modePicksBrightness()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, platformDark);
        QFETCH(bool, dark);
        ThemeController theme{nullptr};
        theme.setPlatformDark(platformDark);
        theme.setThemeMode(mode);
        QCOMPARE(theme.isDark(), dark);
        QCOMPARE(theme.scheme(), ColorScheme::fromSeed(0xFFB8AA2E, dark));
        QCOMPARE(theme.colors()->value(QStringLiteral("surface")).value<QColor>(),
                 theme.scheme().color(ColorRole::surface));
    }

    // Views bind to the colour map: a new mode or seed must replace its values and
    // tell the views once; an input that changes nothing shown stays quiet.
    void changesReachTheColourMap()
    {
        ThemeController theme{nullptr};
        QSignalSpy changed(&theme, &ThemeController::changed);
        const QColor lightPrimary = theme.colors()->value(QStringLiteral("primary")).value<QColor>();
        theme.setThemeMode(ThemeMode::dark);
        QCOMPARE(changed.count(), 1);
        QVERIFY(theme.colors()->value(QStringLiteral("primary")).value<QColor>() != lightPrimary);
        theme.setPlatformDark(true);
        QCOMPARE(changed.count(), 1);
        theme.setPrimaryColor(0xFF1E88E5);
        QCOMPARE(changed.count(), 2);
        const double hue =
            Hct::fromArgb(theme.colors()->value(QStringLiteral("primary")).value<QColor>().rgb()).hue;
        QVERIFY(std::abs(hue - Hct::fromArgb(0xFF1E88E5).hue) < 2.0);
        QCOMPARE(theme.colors()->value(QStringLiteral("elevatedSurface")).value<QColor>(),
                 theme.scheme().elevatedSurface());
    }

    void fontFollowsLanguageOnWindows_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("family");
        QTest::newRow("Japanese") << AppLocale::ja << true << "Yu Gothic UI";
        QTest::newRow("Korean") << AppLocale::ko << true << "Malgun Gothic";
        QTest::newRow("Simplified Chinese") << AppLocale::zhHans << true << "Microsoft YaHei UI";
        QTest::newRow("Traditional Chinese") << AppLocale::zhHant << true << "Microsoft JhengHei UI";
        QTest::newRow("German") << AppLocale::de << true << "Segoe UI Variable Display";
        QTest::newRow("Japanese elsewhere") << AppLocale::ja << false << "";
    }
    void fontFollowsLanguageOnWindows()
    {
        QFETCH(AppLocale, locale);
        QFETCH(bool, windows);
        QFETCH(QString, family);
        QCOMPARE(ThemeController::fontFamilyFor(locale, windows), family);
    }

    void backdropStopsAreStrongerInTheDark()
    {
        const auto light = BackdropGradient::stopsOf(ColorScheme::fromSeed(0xFFB8AA2E, false));
        const auto dark = BackdropGradient::stopsOf(ColorScheme::fromSeed(0xFFB8AA2E, true));
        QCOMPARE(light.size(), 3);
        QCOMPARE(light[1].position, 0.32);
        QCOMPARE(qRound(light[0].color.alphaF() * 100), 10);
        QCOMPARE(qRound(dark[0].color.alphaF() * 100), 10);
        QCOMPARE(qRound(light[1].color.alphaF() * 100), 4);
        QCOMPARE(qRound(dark[1].color.alphaF() * 100), 6);
        QCOMPARE(qRound(light[2].color.alphaF() * 100), 2);
        QCOMPARE(qRound(dark[2].color.alphaF() * 100), 3);
    }

    // Top to bottom turned by 15 degrees about the centre: anticlockwise (towards
    // the lower right) normally, clockwise in right-to-left text.
    void backdropLineTurnsByTextDirection()
    {
        const QSizeF area(800, 600);
        const QLineF ltr = BackdropGradient::lineFor(area, false);
        const QLineF rtl = BackdropGradient::lineFor(area, true);
        QCOMPARE(ltr.center(), QPointF(400, 300));
        QCOMPARE(ltr.length(), 600.0);
        QVERIFY(ltr.p2().x() > 400 && ltr.p2().y() > 300);
        QVERIFY(rtl.p2().x() < 400 && rtl.p2().y() > 300);
        QVERIFY(std::abs(std::atan2(ltr.dx(), ltr.dy()) - std::numbers::pi / 12) < 1e-9);
        QVERIFY(std::abs(rtl.p2().x() - (800 - ltr.p2().x())) < 1e-9);
    }

    void backdropColourMixesWithPremultipliedAlpha_data()
    {
        QTest::addColumn<qreal>("position");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("before the start") << -0.5 << QColor(255, 0, 0, 200);
        QTest::newRow("at the start") << 0.0 << QColor(255, 0, 0, 200);
        QTest::newRow("between") << 0.25 << QColor(255, 0, 0, 100);
        QTest::newRow("at the middle stop") << 0.5 << QColor(0, 0, 255, 0);
        QTest::newRow("past the end") << 3.0 << QColor(0, 255, 0, 100);
    }

    // A transparent stop lends no colour of its own: halfway to it, the colour is the
    // other stop's at half its alpha.
    void backdropColourMixesWithPremultipliedAlpha()
    {
        QFETCH(qreal, position);
        QFETCH(QColor, expected);
        const QList<BackdropGradient::Stop> stops{
            {0.0, QColor(255, 0, 0, 200)}, {0.5, QColor(0, 0, 255, 0)}, {1.0, QColor(0, 255, 0, 100)}};
        const QColor color = BackdropGradient::colorAt(stops, position);
        QCOMPARE(color.alpha(), expected.alpha());
        if (expected.alpha() > 0)
            QCOMPARE(color.rgb(), expected.rgb());
    }

    void backdropBandCoversTheItem_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QSizeF>("item");
        QTest::newRow("whole window") << QSizeF(1000, 700) << false << QPointF(0, 0) << QSizeF(1000, 700);
        QTest::newRow("right to left") << QSizeF(1000, 700) << true << QPointF(0, 0) << QSizeF(1000, 700);
        QTest::newRow("panel inside") << QSizeF(1000, 700) << false << QPointF(600, 250) << QSizeF(300, 90);
        QTest::newRow("panel past the end")
            << QSizeF(400, 300) << true << QPointF(50, 280) << QSizeF(350, 400);
        QTest::newRow("tall and narrow") << QSizeF(200, 2000) << false << QPointF(0, 0) << QSizeF(200, 2000);
    }

    // Drawn as a rectangle draws it (a left-to-right gradient, turned about its top
    // left corner), the band gives every point of the item the colour the gradient has
    // there, and reaches every corner.
    void backdropBandCoversTheItem()
    {
        QFETCH(QSizeF, area);
        QFETCH(bool, rightToLeft);
        QFETCH(QPointF, offset);
        QFETCH(QSizeF, item);
        const QList<BackdropGradient::Stop> stops =
            BackdropGradient::stopsOf(ColorScheme::fromSeed(0xFFB8AA2E, false));
        const BackdropGradient::Band band = BackdropGradient::bandFor(stops, area, rightToLeft, offset, item);
        QCOMPARE(band.stops.size(), stops.size() + 2);
        const QLineF line = BackdropGradient::lineFor(area, rightToLeft);
        const qreal turn = band.degrees * std::numbers::pi / 180.0;
        const QPointF along(std::cos(turn), std::sin(turn)), across(-std::sin(turn), std::cos(turn));
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                const QPointF point(item.width() * i / 8, item.height() * j / 8);
                const QPointF local = point - band.origin;
                const qreal x = QPointF::dotProduct(local, along), y = QPointF::dotProduct(local, across);
                QVERIFY2(x > -1e-6 && x < band.size.width() + 1e-6 && y > -1e-6 &&
                             y < band.size.height() + 1e-6,
                         "a point of the item lies outside the band");
                const QPointF inArea = point + offset - line.p1();
                const qreal position = QPointF::dotProduct(inArea, QPointF(line.dx(), line.dy())) /
                                       (line.length() * line.length());
                const QColor drawn = BackdropGradient::colorAt(band.stops, x / band.size.width());
                const QColor wanted = BackdropGradient::colorAt(stops, position);
                QVERIFY2(
                    std::abs(drawn.alphaF() - wanted.alphaF()) < 1e-3 &&
                        std::abs(drawn.redF() * drawn.alphaF() - wanted.redF() * wanted.alphaF()) < 1e-3 &&
                        std::abs(drawn.greenF() * drawn.alphaF() - wanted.greenF() * wanted.alphaF()) < 1e-3,
                    qPrintable(QStringLiteral("colour differs at %1,%2").arg(point.x()).arg(point.y())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestThemeController)
#include "tst_theme_controller.moc"
