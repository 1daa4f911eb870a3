#include "ui/pages/welcome/welcome_page_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/records/app_locale.h"
#include "core/settings/settings_notifier.h"
#include "core/texts/locale_settings.h"

#include <QPointer>

#include <exception>

namespace Glintpane {

WelcomePageModel::WelcomePageModel(QObject *parent) : QObject(parent), m_languages(this)
{
    connect(&LocaleSettings::instance(), &LocaleSettings::currentTranslationsChanged, this,
            &WelcomePageModel::refresh);
    refresh();
}

void WelcomePageModel::attach(SettingsNotifier &settings, std::function<void()> rebuildTray)
{
    m_settings = &settings;
    m_rebuildTray = std::move(rebuildTray);
    connect(&settings, &SettingsNotifier::changed, this, &WelcomePageModel::changed);
    Q_EMIT changed();
}

void WelcomePageModel::refresh()
{
    QList<LanguageRow> rows;
    for (const AppLocale locale : appLocaleValues())
        rows.append(LanguageListModel::row(locale, languageTag(locale)));
    m_languages.setLanguages(rows);
    Q_EMIT changed();
}

int WelcomePageModel::currentLanguage() const
{
    const std::optional<AppLocale> stored =
        m_settings ? m_settings->state().locale : std::optional<AppLocale>();
    return int(appLocaleValues().indexOf(stored.value_or(LocaleSettings::instance().currentAppLocale())));
}

void WelcomePageModel::loadLanguageNames()
{
    auto load = [](QPointer<WelcomePageModel> self) -> QCoro::Task<void> {
        try {
            co_await LocaleSettings::instance().loadAllLanguageTables();
        } catch (const std::exception &error) {
            // The rows not loaded keep their tags.
            Loggers::welcomePage().warning(QStringLiteral("Loading the languages failed"),
                                           QString::fromUtf8(error.what()));
        }
        if (self)
            self->refresh();
    };
    startLogged(load(QPointer(this)), Loggers::welcomePage(), QStringLiteral("Loading the languages failed"));
}

void WelcomePageModel::chooseLanguage(int index)
{
    startLogged(chooseWelcomeLanguage(index), Loggers::welcomePage(),
                QStringLiteral("Changing the language failed"));
}

QCoro::Task<void> WelcomePageModel::chooseWelcomeLanguage(int index)
{
    if (!m_settings || index < 0 || index >= appLocaleValues().size())
        co_return;
    const QPointer<WelcomePageModel> self(this);
    const AppLocale chosen = appLocaleValues().at(index);
    SettingsNotifier &settings = *m_settings;
    co_await settings.setLocale(chosen);
    // The tray reports its own failures.
    if (self && m_rebuildTray)
        m_rebuildTray();
}

} // namespace Glintpane
