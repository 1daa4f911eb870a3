#include "ui/theme/color_scheme.h"

#include "ui/theme/hct.h"
#include "ui/theme/tonal_palette.h"

#include <algorithm>

namespace Glintpane {

namespace {

enum class Palette { Primary, Secondary, Tertiary, Error, Neutral, NeutralVariant };

struct RoleTones
{
    Palette palette;
    int light;
    int dark;
};

constexpr RoleTones kRoleTones[] = {
#define GLINTPANE_ROLE_TONES(name, palette, light, dark) {Palette::palette, light, dark},
    GLINTPANE_COLOR_ROLES(GLINTPANE_ROLE_TONES)
#undef GLINTPANE_ROLE_TONES
};

// The tint a card gets at elevation 3 in the design system's surface-tint table.
constexpr double kElevation3TintOpacity = 0.08;

} // namespace

ColorScheme ColorScheme::fromSeed(QRgb seed, bool dark)
{
    const Hct source = Hct::fromArgb(seed);
    const TonalPalette palettes[] = {
        TonalPalette(source.hue, 36.0), TonalPalette(source.hue, 16.0), TonalPalette(source.hue + 60.0, 24.0),
        TonalPalette(25.0, 84.0),       TonalPalette(source.hue, 6.0),  TonalPalette(source.hue, 8.0),
    };
    ColorScheme scheme;
    scheme.m_dark = dark;
    for (int i = 0; i < roleCount; ++i) {
        const RoleTones &tones = kRoleTones[i];
        scheme.m_colors[i] = palettes[static_cast<int>(tones.palette)].tone(dark ? tones.dark : tones.light);
    }
    return scheme;
}

QColor ColorScheme::elevatedSurface() const
{
    const QColor surface = color(ColorRole::surface);
    const QColor tint = color(ColorRole::surfaceTint);
    const auto mix = [](int base, int over) {
        return std::clamp(static_cast<int>(base + (over - base) * kElevation3TintOpacity + 0.5), 0, 255);
    };
    return QColor(mix(surface.red(), tint.red()), mix(surface.green(), tint.green()),
                  mix(surface.blue(), tint.blue()));
}

QString ColorScheme::roleName(ColorRole role)
{
    static const char *const names[] = {
#define GLINTPANE_ROLE_NAME(name, palette, light, dark) #name,
        GLINTPANE_COLOR_ROLES(GLINTPANE_ROLE_NAME)
#undef GLINTPANE_ROLE_NAME
    };
    return QString::fromLatin1(names[static_cast<int>(role)]);
}

const QList<ColorRole> &ColorScheme::roles()
{
    static const QList<ColorRole> all = [] {
        QList<ColorRole> list;
        for (int i = 0; i < roleCount; ++i)
            list.append(static_cast<ColorRole>(i));
        return list;
    }();
    return all;
}

} // namespace Glintpane
