#include "core/texts/text_lookup.h"

namespace Glintpane {

Translations currentTranslations()
{
    return LocaleSettings::instance().currentTranslations();
}

Translations translationsNoArgs()
{
    return LocaleSettings::instance().currentTranslations();
}

AppLocale currentAppLocale()
{
    return LocaleSettings::instance().currentAppLocale();
}

QCoro::Task<> setAppLocale(AppLocale locale)
{
    return LocaleSettings::instance().setAppLocale(locale);
}

QCoro::Task<> setLocaleFromTag(QString tag)
{
    return LocaleSettings::instance().setLocaleFromTag(std::move(tag));
}

QCoro::Task<> useDeviceLocale()
{
    return LocaleSettings::instance().useDeviceLocale();
}

QCoro::Task<> followSystemLanguage()
{
    return LocaleSettings::instance().useDeviceLocale();
}

QCoro::Task<> loadLanguageTable(AppLocale locale)
{
    return LocaleSettings::instance().loadLanguageTable(locale);
}

QCoro::Task<> loadAllLanguageTables()
{
    return LocaleSettings::instance().loadAllLanguageTables();
}

QCoro::Task<> setPluralResolver(AppLocale locale, PluralRule rule)
{
    return LocaleSettings::instance().setPluralResolver(locale, std::move(rule));
}

Translations buildTranslations(AppLocale locale)
{
    return LocaleSettings::instance().buildTranslations(locale);
}

QCoro::Task<Translations> buildTranslationsAsync(AppLocale locale, PluralRule rule)
{
    return LocaleSettings::instance().buildTranslationsAsync(locale, std::move(rule));
}

} // namespace Glintpane
