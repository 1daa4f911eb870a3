#pragma once

#include "core/records/enum_info.h"

#include <QList>
#include <QString>

#include <optional>

namespace Glintpane {

// The 22 languages of the user interface, in their declared order.
enum class AppLocale {
    en,
    ar,
    cs,
    de,
    el,
    es,
    fi,
    fr,
    id,
    it,
    ja,
    ko,
    nl,
    pl,
    pt,
    ro,
    ru,
    sv,
    tr,
    uk,
    zhHans,
    zhHant,
};

template <> struct EnumInfo<AppLocale>
{
    static constexpr const char *typeName = "AppLocale";
    static constexpr std::array names{"en", "ar", "cs", "de", "el",     "es",    "fi", "fr",
                                      "id", "it", "ja", "ko", "nl",     "pl",    "pt", "ro",
                                      "ru", "sv", "tr", "uk", "zhHans", "zhHant"};
};

// Every value in declared order.
const QList<AppLocale> &appLocaleValues();

QString appLocaleName(AppLocale locale);
std::optional<AppLocale> appLocaleFromName(const QString &name);

QString languageCode(AppLocale locale);
std::optional<QString> scriptCode(AppLocale locale);
// No value has a region; kept for the shape of a language tag.
std::optional<QString> countryCode(AppLocale locale);

// The codes that are present joined by "-": "en", "pt", "zh-Hans".
QString languageTag(AppLocale locale);

} // namespace Glintpane
