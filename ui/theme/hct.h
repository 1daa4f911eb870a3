#pragma once

#include <QRgb>

namespace Glintpane {

// Hue and chroma of CAM16 with the tone (L*) of CIELAB: changing the tone of a
// colour keeps how colourful it looks, which is what tonal palettes need.
struct Hct
{
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromArgb(QRgb argb);

    // The displayable colour of this hue and tone whose chroma comes closest to the
    // requested one: the chroma is lowered when the sRGB gamut has no such colour.
    static QRgb toArgb(double hue, double chroma, double tone);
};

} // namespace Glintpane
