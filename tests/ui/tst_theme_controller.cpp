// The theme's inputs: which seed wins, which brightness a mode shows, the fonts
// by language, and the backdrop gradient's stops and direction.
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
};

QTEST_GUILESS_MAIN(TestThemeController)
#include "tst_theme_controller.moc"
