#include "ui/theme/tonal_palette.h"

#include "ui/theme/hct.h"

namespace Glintpane {

TonalPalette::TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma)
{
}

QRgb TonalPalette::tone(double tone) const
{
    return Hct::toArgb(m_hue, m_chroma, tone);
}

} // namespace Glintpane
