#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <array>

// The colour roles of a scheme. Each role takes one tone of one tonal palette,
// a different tone in the light and in the dark scheme.
#define GLINTPANE_COLOR_ROLES(ROLE)                                                                          \
    ROLE(primary, Primary, 40, 80)                                                                           \
    ROLE(onPrimary, Primary, 100, 20)                                                                        \
    ROLE(primaryContainer, Primary, 90, 30)                                                                  \
    ROLE(onPrimaryContainer, Primary, 10, 90)                                                                \
    ROLE(inversePrimary, Primary, 80, 40)                                                                    \
    ROLE(surfaceTint, Primary, 40, 80)                                                                       \
    ROLE(secondary, Secondary, 40, 80)                                                                       \
    ROLE(onSecondary, Secondary, 100, 20)                                                                    \
    ROLE(secondaryContainer, Secondary, 90, 30)                                                              \
    ROLE(onSecondaryContainer, Secondary, 10, 90)                                                            \
    ROLE(tertiary, Tertiary, 40, 80)                                                                         \
    ROLE(onTertiary, Tertiary, 100, 20)                                                                      \
    ROLE(tertiaryContainer, Tertiary, 90, 30)                                                                \
    ROLE(onTertiaryContainer, Tertiary, 10, 90)                                                              \
    ROLE(error, Error, 40, 80)                                                                               \
    ROLE(onError, Error, 100, 20)                                                                            \
    ROLE(errorContainer, Error, 90, 30)                                                                      \
    ROLE(onErrorContainer, Error, 10, 90)                                                                    \
    ROLE(surface, Neutral, 98, 6)                                                                            \
    ROLE(onSurface, Neutral, 10, 90)                                                                         \
    ROLE(surfaceDim, Neutral, 87, 6)                                                                         \
    ROLE(surfaceBright, Neutral, 98, 24)                                                                     \
    ROLE(surfaceContainerLowest, Neutral, 100, 4)                                                            \
    ROLE(surfaceContainerLow, Neutral, 96, 10)                                                               \
    ROLE(surfaceContainer, Neutral, 94, 12)                                                                  \
    ROLE(surfaceContainerHigh, Neutral, 92, 17)                                                              \
    ROLE(surfaceContainerHighest, Neutral, 90, 22)                                                           \
    ROLE(inverseSurface, Neutral, 20, 90)                                                                    \
    ROLE(onInverseSurface, Neutral, 95, 20)                                                                  \
    ROLE(shadow, Neutral, 0, 0)                                                                              \
    ROLE(scrim, Neutral, 0, 0)                                                                               \
    ROLE(surfaceVariant, NeutralVariant, 90, 30)                                                             \
    ROLE(onSurfaceVariant, NeutralVariant, 30, 80)                                                           \
    ROLE(outline, NeutralVariant, 50, 60)                                                                    \
    ROLE(outlineVariant, NeutralVariant, 80, 30)

namespace Glintpane {

enum class ColorRole {
#define GLINTPANE_ROLE_ENUM(name, palette, light, dark) name,
    GLINTPANE_COLOR_ROLES(GLINTPANE_ROLE_ENUM)
#undef GLINTPANE_ROLE_ENUM
};

// A full light or dark scheme made from one seed colour in the "tonal spot" way:
// the primary palette keeps the seed's hue at a moderate chroma, secondary and
// neutrals are quieter versions of it, tertiary is turned by 60 degrees, and the
// error palette is a fixed red.
class ColorScheme
{
public:
    static constexpr int roleCount = 0
#define GLINTPANE_ROLE_COUNT(name, palette, light, dark) +1
        GLINTPANE_COLOR_ROLES(GLINTPANE_ROLE_COUNT)
#undef GLINTPANE_ROLE_COUNT
        ;

    static ColorScheme fromSeed(QRgb seed, bool dark);

    bool isDark() const
    {
        return m_dark;
    }
    QColor color(ColorRole role) const
    {
        return QColor::fromRgb(m_colors[static_cast<int>(role)]);
    }

    // Surface tinted with the surface tint as a card lying at elevation 3.
    QColor elevatedSurface() const;

    static QString roleName(ColorRole role);
    static const QList<ColorRole> &roles();

    bool operator==(const ColorScheme &other) const = default;

private:
    bool m_dark = false;
    std::array<QRgb, roleCount> m_colors{};
};

} // namespace Glintpane
