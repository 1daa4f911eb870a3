#include "core/texts/plural_category.h"

namespace Glintpane {

namespace {

constexpr const char *kNames[kPluralCategoryCount] = {"zero", "one", "two", "few", "many", "other"};

} // namespace

const QList<PluralCategory> &pluralCategoryValues()
{
    static const QList<PluralCategory> values = {PluralCategory::zero, PluralCategory::one,
                                                 PluralCategory::two,  PluralCategory::few,
                                                 PluralCategory::many, PluralCategory::other};
    return values;
}

QString pluralCategoryName(PluralCategory category)
{
    return QString::fromLatin1(kNames[static_cast<int>(category)]);
}

std::optional<PluralCategory> pluralCategoryFromName(const QString &name)
{
    for (PluralCategory category : pluralCategoryValues()) {
        if (name == QLatin1String(kNames[static_cast<int>(category)]))
            return category;
    }
    return std::nullopt;
}

QList<PluralCategory> pluralCategoriesOf(AppLocale locale)
{
    using C = PluralCategory;
    switch (locale) {
    case AppLocale::ar:
        return pluralCategoryValues();
    case AppLocale::cs:
    case AppLocale::pl:
    case AppLocale::ru:
    case AppLocale::uk:
        return {C::one, C::few, C::many, C::other};
    case AppLocale::fr:
        return {C::one, C::many, C::other};
    case AppLocale::ro:
        return {C::one, C::few, C::other};
    case AppLocale::id:
    case AppLocale::ja:
    case AppLocale::ko:
    case AppLocale::tr:
    case AppLocale::zhHans:
    case AppLocale::zhHant:
        return {C::other};
    case AppLocale::en:
    case AppLocale::de:
    case AppLocale::el:
    case AppLocale::es:
    case AppLocale::fi:
    case AppLocale::it:
    case AppLocale::nl:
    case AppLocale::pt:
    case AppLocale::sv:
        break;
    }
    return {C::one, C::other};
}

} // namespace Glintpane
