#pragma once

#include <QRgb>

#include <array>

namespace Glintpane {

// sRGB, CIE XYZ (D65, Y from 0 to 100) and CIE L* conversions shared by the
// colour appearance model and the tone solver.
namespace ColorMath {

using Vec3 = std::array<double, 3>;

// A 3x3 matrix times a vector.
Vec3 multiply(const double (&m)[3][3], const Vec3 &v);

// One sRGB channel (0-255) to linear light on a 0-100 scale, and back (clamped).
double linearized(int channel);
int delinearized(double linear);

// Linear sRGB (0-100 per channel) to XYZ and back.
Vec3 xyzFromLinearRgb(const Vec3 &rgb);
Vec3 linearRgbFromXyz(const Vec3 &xyz);

Vec3 xyzFromArgb(QRgb argb);
QRgb argbFromLinearRgb(const Vec3 &rgb);

// L* (0-100) from relative luminance Y (0-100) and back; L* is the "tone".
double lstarFromY(double y);
double yFromLstar(double lstar);

QRgb argbFromLstar(double lstar);
double lstarFromArgb(QRgb argb);

double sanitizeDegrees(double degrees);

} // namespace ColorMath

} // namespace Glintpane
