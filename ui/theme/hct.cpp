#include "ui/theme/hct.h"

#include "ui/theme/cam16.h"
#include "ui/theme/color_math.h"

#include <cmath>
#include <optional>

namespace Glintpane {

namespace {

// Finds the CAM16 lightness J that gives the wanted luminance at this hue and
// chroma by Newton steps on J; nothing when the colour leaves the sRGB gamut.
std::optional<QRgb> solveForLuminance(double hue, double chroma, double y)
{
    double j = std::sqrt(y) * 11.0;
    for (int round = 0; round < 5; ++round) {
        const ColorMath::Vec3 rgb = Cam16::linearRgbFromJch(j, chroma, hue);
        if (rgb[0] < 0 || rgb[1] < 0 || rgb[2] < 0)
            return std::nullopt;
        const double luminance = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        if (luminance <= 0)
            return std::nullopt;
        if (round == 4 || std::abs(luminance - y) < 0.002) {
            if (rgb[0] > 100.01 || rgb[1] > 100.01 || rgb[2] > 100.01)
                return std::nullopt;
            return ColorMath::argbFromLinearRgb(rgb);
        }
        j -= (luminance - y) * j / (2.0 * luminance);
    }
    return std::nullopt;
}

} // namespace

Hct Hct::fromArgb(QRgb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return {cam.hue, cam.chroma, ColorMath::lstarFromArgb(argb)};
}

QRgb Hct::toArgb(double hue, double chroma, double tone)
{
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return ColorMath::argbFromLstar(tone);
    hue = ColorMath::sanitizeDegrees(hue);
    const double y = ColorMath::yFromLstar(tone);
    if (const auto exact = solveForLuminance(hue, chroma, y))
        return *exact;

    // Out of gamut: the displayable chromas of one hue and tone form an interval
    // starting at grey, so bisect for its upper end.
    double low = 0.0;
    double high = chroma;
    QRgb best = ColorMath::argbFromLstar(tone);
    while (high - low > 0.01) {
        const double middle = (low + high) / 2.0;
        if (const auto found = solveForLuminance(hue, middle, y)) {
            best = *found;
            low = middle;
        } else {
            high = middle;
        }
    }
    return best;
}

} // namespace Glintpane
