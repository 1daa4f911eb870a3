#pragma once

#include "ui/theme/color_math.h"

#include <QRgb>

namespace Glintpane {

// A colour in the CAM16 colour appearance model, seen under the standard viewing
// conditions of a screen: D65 white, a mid-grey (L* 50) surround of average
// brightness, adapting luminance of 200/pi times the grey's luminance.
struct Cam16
{
    double hue = 0; // degrees, 0 to 360
    double chroma = 0;
    double j = 0; // lightness, 0 to 100

    static Cam16 fromArgb(QRgb argb);
    static Cam16 fromXyz(const ColorMath::Vec3 &xyz);

    // Linear sRGB (0-100 per channel, possibly outside that range when the colour
    // is not displayable) of the colour with these appearance values.
    static ColorMath::Vec3 linearRgbFromJch(double j, double chroma, double hue);
};

} // namespace Glintpane
