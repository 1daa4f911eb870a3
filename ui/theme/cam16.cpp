#include "ui/theme/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Glintpane {

namespace {

constexpr double kToCone[3][3] = {
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
};
constexpr double kFromCone[3][3] = {
    {1.8620678, -1.0112547, 0.14918678},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.0158415, -0.03412294, 1.0499644},
};

// The derived constants of the viewing conditions, computed once.
struct ViewingConditions
{
    double n, aw, nbb, ncb, c, nc, fl, z;
    ColorMath::Vec3 rgbD;

    ViewingConditions()
    {
        const ColorMath::Vec3 white = {95.047, 100.0, 108.883};
        const double adaptingLuminance = 200.0 / std::numbers::pi * ColorMath::yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;

        const ColorMath::Vec3 rgbW = ColorMath::multiply(kToCone, white);
        const double f = 0.8 + surround / 10.0;
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                     : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        nc = f;
        for (int i = 0; i < 3; ++i)
            rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        n = ColorMath::yFromLstar(backgroundLstar) / white[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        ColorMath::Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    }
};

const ViewingConditions &conditions()
{
    static const ViewingConditions instance;
    return instance;
}

double eccentricity(double hueRadians)
{
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

} // namespace

Cam16 Cam16::fromArgb(QRgb argb)
{
    return fromXyz(ColorMath::xyzFromArgb(argb));
}

Cam16 Cam16::fromXyz(const ColorMath::Vec3 &xyz)
{
    const ViewingConditions &vc = conditions();
    const ColorMath::Vec3 cone = ColorMath::multiply(kToCone, xyz);
    ColorMath::Vec3 adapted;
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        const double factor = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        adapted[i] = std::copysign(400.0 * factor / (factor + 27.13), discounted);
    }
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;

    Cam16 cam;
    cam.hue = ColorMath::sanitizeDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
    cam.j = 100.0 * std::pow(p2 * vc.nbb / vc.aw, vc.c * vc.z);
    const double huePrime = cam.hue < 20.14 ? cam.hue + 360.0 : cam.hue;
    const double p1 = 50000.0 / 13.0 * eccentricity(huePrime * std::numbers::pi / 180.0) * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    cam.chroma = alpha * std::sqrt(cam.j / 100.0);
    return cam;
}

ColorMath::Vec3 Cam16::linearRgbFromJch(double j, double chroma, double hue)
{
    const ViewingConditions &vc = conditions();
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hueRadians = hue * std::numbers::pi / 180.0;
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eccentricity(hueRadians) * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const ColorMath::Vec3 adapted = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                                     (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                                     (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    ColorMath::Vec3 cone;
    for (int i = 0; i < 3; ++i) {
        const double base = std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
        cone[i] = std::copysign(100.0 / vc.fl * std::pow(base, 1.0 / 0.42), adapted[i]) / vc.rgbD[i];
    }
    return ColorMath::linearRgbFromXyz(ColorMath::multiply(kFromCone, cone));
}

} // namespace Glintpane
