// The tonal colour science behind the theme: CAM16 and HCT against published
// reference values, tone solving, palettes and the light and dark schemes.
#include "ui/theme/cam16.h"
#include "ui/theme/color_math.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/hct.h"
#include "ui/theme/tonal_palette.h"

#include <QTest>

#include <cmath>

using namespace Glintpane;

namespace {

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestColorScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cam16MatchesReferenceValues_data()
    {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("j");
        QTest::addColumn<double>("tone");
        QTest::newRow("red") << 0xFFFF0000u << 27.408 << 113.357 << 46.445 << 53.233;
        QTest::newRow("green") << 0xFF00FF00u << 142.139 << 108.410 << 79.332 << 87.737;
        QTest::newRow("blue") << 0xFF0000FFu << 282.788 << 87.230 << 25.465 << 32.303;
        QTest::newRow("white") << 0xFFFFFFFFu << 209.492 << 2.869 << 100.0 << 100.0;
    }
    void cam16MatchesReferenceValues()
    {
        QFETCH(uint, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, j);
        QFETCH(double, tone);
        const Cam16 cam = Cam16::fromArgb(argb);
        QVERIFY2(hueDistance(cam.hue, hue) < 0.05, qPrintable(QString::number(cam.hue)));
        QVERIFY2(std::abs(cam.chroma - chroma) < 0.05, qPrintable(QString::number(cam.chroma)));
        QVERIFY2(std::abs(cam.j - j) < 0.05, qPrintable(QString::number(cam.j)));
        QVERIFY(std::abs(Hct::fromArgb(argb).tone - tone) < 0.01);
    }

    void blackHasNoChromaOrLightness()
    {
        const Cam16 cam = Cam16::fromArgb(0xFF000000);
        QCOMPARE(cam.j, 0.0);
        QCOMPARE(cam.chroma, 0.0);
    }

    // A displayable colour solved back from its own hue, chroma and tone comes out
    // as itself (up to rounding of the channels).
    void hctRoundTripsDisplayableColours_data()
    {
        QTest::addColumn<uint>("argb");
        QTest::newRow("seed") << 0xFFB8AA2Eu;
        QTest::newRow("red") << 0xFFFF0000u;
        QTest::newRow("blue") << 0xFF0000FFu;
        QTest::newRow("teal") << 0xFF00897Bu;
        QTest::newRow("purple") << 0xFF6750A4u;
        QTest::newRow("dark brown") << 0xFF3E2723u;
        QTest::newRow("pale pink") << 0xFFFCE4ECu;
        QTest::newRow("grey") << 0xFF777777u;
    }
    void hctRoundTripsDisplayableColours()
    {
        QFETCH(uint, argb);
        const Hct hct = Hct::fromArgb(argb);
        const QRgb solved = Hct::toArgb(hct.hue, hct.chroma, hct.tone);
        QVERIFY2(channelDistance(solved, argb) <= 2,
                 qPrintable(QString::number(solved, 16) + " vs " + QString::number(argb, 16)));
    }

    // Asking for more chroma than sRGB holds gives the most colourful colour of that
    // hue and tone instead: the tone and hue are kept, the chroma is lowered.
    void outOfGamutChromaIsLoweredKeepingHueAndTone()
    {
        const QRgb colour = Hct::toArgb(250.0, 200.0, 70.0);
        const Hct result = Hct::fromArgb(colour);
        QVERIFY(std::abs(result.tone - 70.0) < 0.5);
        QVERIFY(hueDistance(result.hue, 250.0) < 2.0);
        QVERIFY(result.chroma < 200.0);
        QVERIFY(result.chroma > 20.0);
    }

    void paletteRunsFromBlackToWhiteKeepingHue_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::newRow("olive seed primary") << Hct::fromArgb(0xFFB8AA2E).hue << 36.0;
        QTest::newRow("error red") << 25.0 << 84.0;
        QTest::newRow("blue neutral") << 260.0 << 6.0;
    }
    void paletteRunsFromBlackToWhiteKeepingHue()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        const TonalPalette palette(hue, chroma);
        QCOMPARE(palette.tone(0), qRgb(0, 0, 0));
        QCOMPARE(palette.tone(100), qRgb(255, 255, 255));
        double previous = -1;
        for (int tone : {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99}) {
            const Hct hct = Hct::fromArgb(palette.tone(tone));
            QVERIFY2(std::abs(hct.tone - tone) < 0.6, qPrintable(QString::number(tone)));
            QVERIFY(hct.tone > previous);
            previous = hct.tone;
            if (tone >= 20 && tone <= 80 && chroma > 20)
                QVERIFY2(hueDistance(hct.hue, hue) < 2.0, qPrintable(QString::number(hct.hue)));
        }
    }

    // Each role takes its palette's tone: light and dark swap the tones of the
    // accents and their "on" colours, surfaces go from near white to near black.
    void rolesTakeTheirTones_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("tone");
        QTest::newRow("light primary") << int(ColorRole::primary) << false << 40.0;
        QTest::newRow("light onPrimary") << int(ColorRole::onPrimary) << false << 100.0;
        QTest::newRow("light primaryContainer") << int(ColorRole::primaryContainer) << false << 90.0;
        QTest::newRow("light surface") << int(ColorRole::surface) << false << 98.0;
        QTest::newRow("light surfaceContainerLow") << int(ColorRole::surfaceContainerLow) << false << 96.0;
        QTest::newRow("light onSurface") << int(ColorRole::onSurface) << false << 10.0;
        QTest::newRow("light outlineVariant") << int(ColorRole::outlineVariant) << false << 80.0;
        QTest::newRow("light error") << int(ColorRole::error) << false << 40.0;
        QTest::newRow("dark primary") << int(ColorRole::primary) << true << 80.0;
        QTest::newRow("dark onPrimary") << int(ColorRole::onPrimary) << true << 20.0;
        QTest::newRow("dark surface") << int(ColorRole::surface) << true << 6.0;
        QTest::newRow("dark onSurface") << int(ColorRole::onSurface) << true << 90.0;
        QTest::newRow("dark errorContainer") << int(ColorRole::errorContainer) << true << 30.0;
        QTest::newRow("dark onInverseSurface") << int(ColorRole::onInverseSurface) << true << 20.0;
    }
    void rolesTakeTheirTones()
    {
        QFETCH(int, role);
        QFETCH(bool, dark);
        QFETCH(double, tone);
        const ColorScheme scheme = ColorScheme::fromSeed(0xFFB8AA2E, dark);
        QCOMPARE(scheme.isDark(), dark);
        const double actual = Hct::fromArgb(scheme.color(ColorRole(role)).rgb()).tone;
        QVERIFY2(std::abs(actual - tone) < 0.6, qPrintable(QString::number(actual)));
    }

    // The accents follow the seed's hue; the error colours do not depend on the seed.
    void accentsFollowTheSeedErrorsStayRed()
    {
        for (QRgb seed : {0xFFB8AA2Eu, 0xFF1E88E5u, 0xFF8E24AAu}) {
            const double seedHue = Hct::fromArgb(seed).hue;
            const ColorScheme scheme = ColorScheme::fromSeed(seed, false);
            QVERIFY(hueDistance(Hct::fromArgb(scheme.color(ColorRole::primary).rgb()).hue, seedHue) < 2.0);
            QVERIFY(hueDistance(Hct::fromArgb(scheme.color(ColorRole::secondary).rgb()).hue, seedHue) < 4.0);
            QCOMPARE(scheme.color(ColorRole::error),
                     ColorScheme::fromSeed(0xFFB8AA2E, false).color(ColorRole::error));
        }
        QVERIFY(hueDistance(
                    Hct::fromArgb(ColorScheme::fromSeed(0xFF1E88E5, true).color(ColorRole::error).rgb()).hue,
                    25.0) < 2.0);
    }

    void elevatedSurfaceLeansTowardsTheTint()
    {
        const ColorScheme scheme = ColorScheme::fromSeed(0xFF1E88E5, true);
        const QColor surface = scheme.color(ColorRole::surface);
        const QColor elevated = scheme.elevatedSurface();
        const QColor tint = scheme.color(ColorRole::surfaceTint);
        QVERIFY(elevated != surface);
        // 8 % of the way from the surface to the tint, per channel.
        QVERIFY(std::abs(elevated.blue() - (surface.blue() + 0.08 * (tint.blue() - surface.blue()))) <= 1.0);
    }
};

QTEST_GUILESS_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
