#pragma once

// The lookup every page and service uses, on the one LocaleSettings::instance().
// A text is read as currentTranslations().text("section.key"); see Translations.

#include "core/records/app_locale.h"
#include "core/texts/locale_settings.h"
#include "core/texts/translations.h"

#include <QCoroTask>

namespace Glintpane {

Translations currentTranslations();
// The same lookup, for callers outside any view (the tray menu).
Translations translationsNoArgs();
AppLocale currentAppLocale();

QCoro::Task<> setAppLocale(AppLocale locale);
QCoro::Task<> setLocaleFromTag(QString tag);
QCoro::Task<> useDeviceLocale();
// Another name of useDeviceLocale, as the view layer calls it.
QCoro::Task<> followSystemLanguage();

QCoro::Task<> loadLanguageTable(AppLocale locale);
QCoro::Task<> loadAllLanguageTables();
// Start-up calls it for every language but en and de, in list order, each awaited,
// with simplePluralResolver.
QCoro::Task<> setPluralResolver(AppLocale locale, PluralRule rule);

Translations buildTranslations(AppLocale locale);
QCoro::Task<Translations> buildTranslationsAsync(AppLocale locale, PluralRule rule = {});

} // namespace Glintpane
