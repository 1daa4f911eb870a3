#include "core/texts/language_matching.h"

#include <QRegularExpression>

namespace Glintpane {

namespace {

bool codeEquals(const std::optional<QString> &code, const QString &given)
{
    return code ? *code == given : given.isEmpty();
}

// Old codes that some systems still report for their languages.
QString currentLanguageCode(const QString &code)
{
    if (code == QLatin1String("iw"))
        return QStringLiteral("he");
    if (code == QLatin1String("in"))
        return QStringLiteral("id");
    if (code == QLatin1String("ji"))
        return QStringLiteral("yi");
    return code;
}

} // namespace

std::optional<AppLocale> matchLanguage(const QString &language, const QString &script, const QString &region)
{
    QList<AppLocale> sameLanguage;
    for (AppLocale locale : appLocaleValues()) {
        if (languageCode(locale) != language)
            continue;
        if (codeEquals(scriptCode(locale), script) && codeEquals(countryCode(locale), region))
            return locale;
        sameLanguage.append(locale);
    }
    if (sameLanguage.isEmpty())
        return std::nullopt;
    if (!script.isEmpty()) {
        for (AppLocale locale : sameLanguage) {
            if (scriptCode(locale) == script)
                return locale;
        }
    }
    return sameLanguage.first();
}

AppLocale parseLanguageTag(const QString &tag)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([a-z]{2,3})(?:[-_]([A-Za-z]{4}))?(?:[-_]([A-Z]{2}|[0-9]{3}))?$"));
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return AppLocale::en;
    return matchLanguage(match.captured(1), match.captured(2), match.captured(3)).value_or(AppLocale::en);
}

AppLocale languageFromDevice(const QStringList &deviceLanguages)
{
    for (const QString &deviceLanguage : deviceLanguages) {
        QStringList parts = deviceLanguage.split(QRegularExpression(QStringLiteral("[-_]")));
        parts[0] = currentLanguageCode(parts[0]);
        const AppLocale locale = parseLanguageTag(parts.join(QLatin1Char('-')));
        if (locale != AppLocale::en || parts[0] == QLatin1String("en"))
            return locale;
    }
    return AppLocale::en;
}

} // namespace Glintpane
