#pragma once

#include <QRgb>

namespace Glintpane {

// The colours of one hue and chroma at every tone from 0 (black) to 100 (white).
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma);

    QRgb tone(double tone) const;

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue;
    double m_chroma;
};

} // namespace Glintpane
