#include "ui/theme/theme_controller.h"

#include "ui/theme/backdrop_gradient.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace Glintpane {

ThemeController::ThemeController(QObject *parent) : QObject(parent)
{
    rebuild();
}

void ThemeController::setThemeMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    rebuild();
}

void ThemeController::setPrimaryColor(std::optional<QRgb> color)
{
    if (color == m_primaryColor)
        return;
    m_primaryColor = color;
    rebuild();
}

void ThemeController::setDynamicPrimaryColor(std::optional<QRgb> color)
{
    if (color == m_dynamicPrimary)
        return;
    m_dynamicPrimary = color;
    rebuild();
}

void ThemeController::setPlatformDark(bool dark)
{
    if (dark == m_platformDark)
        return;
    m_platformDark = dark;
    rebuild();
}

void ThemeController::setLocale(AppLocale locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT changed();
}

void ThemeController::watchPlatformPalette()
{
    if (!m_watching) {
        m_watching = true;
        qApp->installEventFilter(this);
    }
    setPlatformDark(paletteIsDark());
}

bool ThemeController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        setPlatformDark(paletteIsDark());
    return QObject::eventFilter(watched, event);
}

QRgb ThemeController::seed() const
{
    if (m_primaryColor)
        return *m_primaryColor;
    if (m_dynamicPrimary)
        return *m_dynamicPrimary;
    return defaultAccentColor;
}

QVariantMap ThemeController::typeScale()
{
    return {{QStringLiteral("displaySmall"), 36},   {QStringLiteral("headlineLarge"), 32},
            {QStringLiteral("headlineMedium"), 28}, {QStringLiteral("headlineSmall"), 24},
            {QStringLiteral("titleLarge"), 22},     {QStringLiteral("titleMedium"), 16},
            {QStringLiteral("titleSmall"), 14},     {QStringLiteral("bodyLarge"), 16},
            {QStringLiteral("bodyMedium"), 14},     {QStringLiteral("bodySmall"), 12},
            {QStringLiteral("labelLarge"), 14},     {QStringLiteral("labelMedium"), 12},
            {QStringLiteral("deviceName"), 28},     {QStringLiteral("emptyTitle"), 18},
            {QStringLiteral("imageTitle"), 18},     {QStringLiteral("selectionCount"), 20}};
}

QString ThemeController::fontFamily() const
{
#ifdef Q_OS_WIN
    return fontFamilyFor(m_locale, true);
#else
    return fontFamilyFor(m_locale, false);
#endif
}

QString ThemeController::fontFamilyFor(AppLocale locale, bool windows)
{
    if (!windows)
        return {};
    switch (locale) {
    case AppLocale::ja:
        return QStringLiteral("Yu Gothic UI");
    case AppLocale::ko:
        return QStringLiteral("Malgun Gothic");
    case AppLocale::zhHans:
        return QStringLiteral("Microsoft YaHei UI");
    case AppLocale::zhHant:
        return QStringLiteral("Microsoft JhengHei UI");
    default:
        return QStringLiteral("Segoe UI Variable Display");
    }
}

bool ThemeController::paletteIsDark()
{
    // Qt 6.4 has no colour-scheme hint: a dark window background means a dark desktop.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QVariantList ThemeController::backdropStops() const
{
    QVariantList stops;
    for (const BackdropGradient::Stop &stop : BackdropGradient::stopsOf(m_scheme))
        stops.append(
            QVariantMap{{QStringLiteral("position"), stop.position}, {QStringLiteral("color"), stop.color}});
    return stops;
}

QVariantMap ThemeController::backdropBand(const QVariantList &stops, qreal areaWidth, qreal areaHeight,
                                          bool rightToLeft, qreal offsetX, qreal offsetY, qreal width,
                                          qreal height) const
{
    QList<BackdropGradient::Stop> given;
    for (const QVariant &stop : stops) {
        const QVariantMap fields = stop.toMap();
        given.append({fields.value(QStringLiteral("position")).toReal(),
                      fields.value(QStringLiteral("color")).value<QColor>()});
    }
    const BackdropGradient::Band band = BackdropGradient::bandFor(
        given, QSizeF(areaWidth, areaHeight), rightToLeft, QPointF(offsetX, offsetY), QSizeF(width, height));
    QVariantList bandStops;
    for (const BackdropGradient::Stop &stop : band.stops)
        bandStops.append(
            QVariantMap{{QStringLiteral("position"), stop.position}, {QStringLiteral("color"), stop.color}});
    return {{QStringLiteral("x"), band.origin.x()},       {QStringLiteral("y"), band.origin.y()},
            {QStringLiteral("width"), band.size.width()}, {QStringLiteral("height"), band.size.height()},
            {QStringLiteral("rotation"), band.degrees},   {QStringLiteral("stops"), bandStops}};
}

void ThemeController::rebuild()
{
    const bool dark = m_mode == ThemeMode::dark || (m_mode == ThemeMode::system && m_platformDark);
    ColorScheme scheme = ColorScheme::fromSeed(seed(), dark);
    if (scheme == m_scheme && !m_colors.isEmpty())
        return;
    m_scheme = scheme;
    // The map takes its colours at once: a key added alone rebuilds the map's type.
    QVariantHash colors;
    for (ColorRole role : ColorScheme::roles())
        colors.insert(ColorScheme::roleName(role), m_scheme.color(role));
    colors.insert(QStringLiteral("elevatedSurface"), m_scheme.elevatedSurface());
    // Fixed colours: the pairing page's answers, and what lies over images (text and
    // icons, their quieter lines, the fill of buttons, the image viewer's backdrop,
    // lighter in the dark theme, and the editor's ground).
    colors.insert(QStringLiteral("approve"), QColor(0xFF4CAF50));
    colors.insert(QStringLiteral("decline"), QColor(0xFFF44336));
    colors.insert(QStringLiteral("onApproveDecline"), QColor(Qt::white));
    colors.insert(QStringLiteral("onOverlay"), QColor(Qt::white));
    colors.insert(QStringLiteral("onOverlayVariant"), QColor(0xFFD0D0D0));
    colors.insert(QStringLiteral("overlay"), QColor::fromRgba(0x8A000000));
    colors.insert(QStringLiteral("overlayBackdrop"), QColor::fromRgba(dark ? 0x73000000 : 0x8A000000));
    colors.insert(QStringLiteral("imageGround"), QColor(Qt::black));
    m_colors.insert(colors);
    Q_EMIT changed();
}

} // namespace Glintpane
