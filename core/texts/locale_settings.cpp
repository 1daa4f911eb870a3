#include "core/texts/locale_settings.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/texts/language_matching.h"
#include "core/texts/translation_error.h"

#include <QEvent>
#include <QLocale>

namespace Glintpane {

namespace {

const Logger &kLog = Loggers::localeSettings();

} // namespace

LocaleSettings::LocaleSettings(QObject *parent)
    : QObject(parent), m_deviceLanguages([] { return QLocale::system().uiLanguages(); })
{
    m_builtTables.insert(AppLocale::en, buildTranslations(AppLocale::en));
}

LocaleSettings::~LocaleSettings() = default;

LocaleSettings &LocaleSettings::instance()
{
    static LocaleSettings *settings = new LocaleSettings;
    return *settings;
}

void LocaleSettings::setLanguageUnits(std::unique_ptr<LanguageUnits> units)
{
    m_units = std::move(units);
}

void LocaleSettings::setDeviceLanguagesSource(std::function<QStringList()> source)
{
    m_deviceLanguages = std::move(source);
}

Translations LocaleSettings::currentTranslations() const
{
    const auto current = m_builtTables.constFind(currentAppLocale());
    return current != m_builtTables.constEnd() ? *current : *m_builtTables.constFind(AppLocale::en);
}

AppLocale LocaleSettings::currentAppLocale() const
{
    return m_current.value_or(AppLocale::en);
}

QCoro::Task<> LocaleSettings::setAppLocale(AppLocale locale)
{
    co_await loadLanguageTable(locale);
    makeCurrent(locale, false);
}

QCoro::Task<> LocaleSettings::setLocaleFromTag(QString tag)
{
    const AppLocale locale = parseLanguageTag(tag);
    co_await setAppLocale(locale);
}

QCoro::Task<> LocaleSettings::useDeviceLocale()
{
    const AppLocale locale = languageFromDevice(m_deviceLanguages());
    co_await loadLanguageTable(locale);
    makeCurrent(locale, true);
}

QCoro::Task<> LocaleSettings::deviceLanguagesChanged()
{
    if (m_followsDeviceLanguages)
        co_await useDeviceLocale();
}

void LocaleSettings::watchDeviceLanguages(QObject *application)
{
    application->installEventFilter(this);
}

bool LocaleSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        startLogged(deviceLanguagesChanged(), kLog,
                    QStringLiteral("Following the system's languages failed"));
    return QObject::eventFilter(watched, event);
}

QCoro::Task<> LocaleSettings::loadLanguageTable(AppLocale locale)
{
    if (m_builtTables.contains(locale) || m_tablesInLoading.contains(locale))
        co_return;
    m_tablesInLoading.insert(locale);
    try {
        enterTable(locale, co_await buildTranslationsAsync(locale));
    } catch (const std::exception &e) {
        kLog.warning(QStringLiteral("Loading the texts of %1 failed").arg(languageTag(locale)),
                     QString::fromStdString(e.what()));
    }
    m_tablesInLoading.erase(locale);
}

QCoro::Task<> LocaleSettings::loadAllLanguageTables()
{
    for (AppLocale locale : appLocaleValues())
        co_await loadLanguageTable(locale);
}

QCoro::Task<> LocaleSettings::setPluralResolver(AppLocale locale, PluralRule rule)
{
    co_await loadLanguageTable(locale);
    try {
        enterTable(locale, co_await buildTranslationsAsync(locale, std::move(rule)));
    } catch (const std::exception &e) {
        kLog.warning(QStringLiteral("Setting the plural rule of %1 failed").arg(languageTag(locale)),
                     QString::fromStdString(e.what()));
    }
}

Translations LocaleSettings::buildTranslations(AppLocale locale) const
{
    if (locale == AppLocale::en)
        return Translations::english();
    if (!m_units || !m_units->isLoaded(locale))
        throw TranslationError(QStringLiteral("The texts of %1 are not loaded").arg(languageTag(locale)));
    return Translations({locale, {}}, m_units->loaded(locale));
}

QCoro::Task<Translations> LocaleSettings::buildTranslationsAsync(AppLocale locale, PluralRule rule)
{
    if (locale == AppLocale::en)
        co_return Translations::english(std::move(rule));
    if (!m_units)
        throw TranslationError(QStringLiteral("No texts of other languages are installed"));
    auto texts = co_await m_units->load(locale);
    co_return Translations({locale, std::move(rule)}, std::move(texts));
}

QString LocaleSettings::text(const QString &path, const QVariantMap &values) const
{
    return currentTranslations().text(path, values);
}

QString LocaleSettings::plural(const QString &path, qint64 n) const
{
    return currentTranslations().plural(path, n);
}

QStringList LocaleSettings::list(const QString &path) const
{
    return currentTranslations().list(path);
}

void LocaleSettings::enterTable(AppLocale locale, const Translations &table)
{
    m_builtTables.insert(locale, table);
    if (locale == currentAppLocale())
        Q_EMIT currentTranslationsChanged();
}

void LocaleSettings::makeCurrent(AppLocale locale, bool followsDevice)
{
    if (m_current != locale) {
        m_current = locale;
        Q_EMIT currentTranslationsChanged();
    }
    m_followsDeviceLanguages = followsDevice;
}

} // namespace Glintpane
