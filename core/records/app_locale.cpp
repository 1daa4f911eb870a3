#include "core/records/app_locale.h"

namespace {

struct LocaleRow
{
    AppLocale value;
    const char *name;
    const char *language;
    const char *script;
};

constexpr LocaleRow kLocales[] = {
    {AppLocale::en, "en", "en", nullptr},         {AppLocale::ar, "ar", "ar", nullptr},
    {AppLocale::cs, "cs", "cs", nullptr},         {AppLocale::de, "de", "de", nullptr},
    {AppLocale::el, "el", "el", nullptr},         {AppLocale::es, "es", "es", nullptr},
    {AppLocale::fi, "fi", "fi", nullptr},         {AppLocale::fr, "fr", "fr", nullptr},
    {AppLocale::id, "id", "id", nullptr},         {AppLocale::it, "it", "it", nullptr},
    {AppLocale::ja, "ja", "ja", nullptr},         {AppLocale::ko, "ko", "ko", nullptr},
    {AppLocale::nl, "nl", "nl", nullptr},         {AppLocale::pl, "pl", "pl", nullptr},
    {AppLocale::pt, "pt", "pt", nullptr},         {AppLocale::ro, "ro", "ro", nullptr},
    {AppLocale::ru, "ru", "ru", nullptr},         {AppLocale::sv, "sv", "sv", nullptr},
    {AppLocale::tr, "tr", "tr", nullptr},         {AppLocale::uk, "uk", "uk", nullptr},
    {AppLocale::zhHans, "zhHans", "zh", "Hans"}, {AppLocale::zhHant, "zhHant", "zh", "Hant"},
};

const LocaleRow &rowOf(AppLocale locale)
{
    return kLocales[static_cast<int>(locale)];
}

} // namespace

const QList<AppLocale> &appLocaleValues()
{
    static const QList<AppLocale> values = [] {
        QList<AppLocale> list;
        for (const LocaleRow &row : kLocales)
            list.append(row.value);
        return list;
    }();
    return values;
}

QString appLocaleName(AppLocale locale)
{
    return QString::fromLatin1(rowOf(locale).name);
}

std::optional<AppLocale> appLocaleFromName(const QString &name)
{
    for (const LocaleRow &row : kLocales) {
        if (name == QLatin1String(row.name))
            return row.value;
    }
    return std::nullopt;
}

QString languageCode(AppLocale locale)
{
    return QString::fromLatin1(rowOf(locale).language);
}

std::optional<QString> scriptCode(AppLocale locale)
{
    const char *script = rowOf(locale).script;
    if (!script)
        return std::nullopt;
    return QString::fromLatin1(script);
}

std::optional<QString> countryCode(AppLocale)
{
    return std::nullopt;
}

QString languageTag(AppLocale locale)
{
    QString tag = languageCode(locale);
    if (const auto script = scriptCode(locale))
        tag += QLatin1Char('-') + *script;
    if (const auto country = countryCode(locale))
        tag += QLatin1Char('-') + *country;
    return tag;
}
