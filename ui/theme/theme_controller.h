#pragma once

#include "core/records/app_locale.h"
#include "core/records/theme_mode.h"
#include "ui/qml_shared_instance.h"
#include "ui/theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QQmlPropertyMap>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Glintpane {

// The application's theme as QML sees it (`Theme`): the colour scheme of the shown
// brightness made from the accent colour, by role name in `colors`
// (`Theme.colors.primary`), whether it is dark, and the interface font.
// The settings and the system colours are fed in from C++.
class ThemeController : public QObject, public QmlSharedInstance<ThemeController>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor seed READ seedColor NOTIFY changed)
    Q_PROPERTY(QQmlPropertyMap *colors READ colors CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    Q_PROPERTY(QVariantList backdropStops READ backdropStops NOTIFY changed)
    Q_PROPERTY(QVariantMap type READ typeScale CONSTANT)

public:
    static constexpr QRgb defaultAccentColor = 0xFFB8AA2E;

    explicit ThemeController(QObject *parent);

    void setThemeMode(ThemeMode mode);
    // The stored accent colour; nothing follows the system colours.
    void setPrimaryColor(std::optional<QRgb> color);
    // The primary colour of the system's light scheme, when the platform gave one.
    void setDynamicPrimaryColor(std::optional<QRgb> color);
    void setPlatformDark(bool dark);
    void setLocale(AppLocale locale);
    // Follows the application palette's brightness for the system mode from now on.
    void watchPlatformPalette();

    ThemeMode themeMode() const { return m_mode; }
    bool isDark() const { return m_scheme.isDark(); }
    QRgb seed() const;
    QColor seedColor() const { return QColor::fromRgba(seed()); }
    const ColorScheme &scheme() const { return m_scheme; }
    QQmlPropertyMap *colors() { return &m_colors; }
    QString fontFamily() const;
    QVariantList backdropStops() const;
    // The pixel sizes of the text styles by name (`Theme.type.titleMedium`): the
    // Material 3 type scale, device names, empty states, image titles over an image and
    // the count of a selection.
    static QVariantMap typeScale();

    // The backdrop of an item of width x height that lies at (offsetX, offsetY) in an
    // area of areaWidth x areaHeight, as a turned rectangle: {x, y, width, height,
    // rotation, stops: [{position, color}]} (see BackdropGradient::bandFor). A view
    // passes backdropStops, so that its binding follows a change of theme.
    Q_INVOKABLE QVariantMap backdropBand(const QVariantList &stops, qreal areaWidth, qreal areaHeight,
                                         bool rightToLeft, qreal offsetX, qreal offsetY, qreal width,
                                         qreal height) const;

    // The interface font on Windows follows the language; elsewhere the platform's
    // default font is kept (an empty name).
    static QString fontFamilyFor(AppLocale locale, bool windows);
    static bool paletteIsDark();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    ThemeMode m_mode = ThemeMode::system;
    std::optional<QRgb> m_primaryColor;
    std::optional<QRgb> m_dynamicPrimary;
    bool m_platformDark = false;
    AppLocale m_locale = AppLocale::en;
    bool m_watching = false;
    ColorScheme m_scheme;
    QQmlPropertyMap m_colors;
};

} // namespace Glintpane
