#include "core/records/app_locale.h"

namespace Glintpane {

namespace {

struct LocaleCodes
{
    const char *language;
    const char *script;
};

// Indexed like the declared values.
constexpr LocaleCodes kCodes[] = {
    {"en", nullptr}, {"ar", nullptr}, {"cs", nullptr}, {"de", nullptr}, {"el", nullptr}, {"es", nullptr},
    {"fi", nullptr}, {"fr", nullptr}, {"id", nullptr}, {"it", nullptr}, {"ja", nullptr}, {"ko", nullptr},
    {"nl", nullptr}, {"pl", nullptr}, {"pt", nullptr}, {"ro", nullptr}, {"ru", nullptr}, {"sv", nullptr},
    {"tr", nullptr}, {"uk", nullptr}, {"zh", "Hans"},  {"zh", "Hant"},
};
static_assert(std::size(kCodes) == EnumInfo<AppLocale>::names.size());

const LocaleCodes &codesOf(AppLocale locale)
{
    return kCodes[enumIndex(locale)];
}

} // namespace

const QList<AppLocale> &appLocaleValues()
{
    return enumValues<AppLocale>();
}

QString appLocaleName(AppLocale locale)
{
    return enumName(locale);
}

std::optional<AppLocale> appLocaleFromName(const QString &name)
{
    return enumFromName<AppLocale>(name);
}

QString languageCode(AppLocale locale)
{
    return QString::fromLatin1(codesOf(locale).language);
}

std::optional<QString> scriptCode(AppLocale locale)
{
    const char *script = codesOf(locale).script;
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

} // namespace Glintpane
