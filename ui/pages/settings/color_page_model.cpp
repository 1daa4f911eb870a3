#include "ui/pages/settings/color_page_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_notifier.h"
#include "ui/services/screen_services.h"
#include "ui/theme/theme_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <exception>

namespace Glintpane {

ColorPageModel::ColorPageModel(SettingsNotifier &settings, std::optional<quint32> systemColor,
                               ScreenServices &services, QObject *parent)
    : QObject(parent), m_settings(settings), m_services(services), m_initial(settings.state().primaryColor),
      m_system(systemColor)
{
    connect(&settings, &SettingsNotifier::changed, this, &ColorPageModel::changed);
}

QColor ColorPageModel::selectedColor() const
{
    return QColor::fromRgba(
        m_settings.state().primaryColor.value_or(m_system.value_or(ThemeController::defaultAccentColor)));
}

bool ColorPageModel::isDynamic() const
{
    return !m_settings.state().primaryColor.has_value();
}

QString ColorPageModel::colorText(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper();
}

QCoro::Task<void> ColorPageModel::store(std::optional<quint32> color)
{
    co_await m_settings.setPrimaryColor(color);
}

void ColorPageModel::run(std::optional<quint32> color)
{
    startLogged(store(color), Loggers::colorPage(), QStringLiteral("Storing the colour failed"), this,
                [this](const QString &error) { m_services.showErrorSnackBar(error); });
}

void ColorPageModel::pick(const QColor &color)
{
    if (color.isValid())
        run(color.rgba());
}

void ColorPageModel::toggleDynamicColor()
{
    // A custom colour is not remembered: leaving dynamic mode gives the default.
    run(isDynamic() ? std::optional<quint32>(ThemeController::defaultAccentColor) : std::nullopt);
}

void ColorPageModel::cancel()
{
    startLogged(cancelDialog(), Loggers::colorPage(), QStringLiteral("Restoring the colour failed"), this);
}

QCoro::Task<void> ColorPageModel::cancelDialog()
{
    // Closed first; the colour of the opening follows.
    const std::optional<quint32> initial = m_initial;
    SettingsNotifier &settings = m_settings;
    m_services.closeRouteOf(this);
    co_await settings.setPrimaryColor(initial);
}

void ColorPageModel::accept()
{
    m_services.closeRouteOf(this, true);
}

void ColorPageModel::copyColor() const
{
    QGuiApplication::clipboard()->setText(colorText(selectedColor()));
}

void ColorPageModel::pasteColor()
{
    const QColor color = QColor::fromString(QGuiApplication::clipboard()->text().trimmed());
    if (color.isValid())
        pick(color);
}

} // namespace Glintpane
