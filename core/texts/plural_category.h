#pragma once

#include "core/records/app_locale.h"

#include <QList>
#include <QString>

#include <optional>

namespace Glintpane {

// The named forms a plural text can carry, in their usual order.
enum class PluralCategory {
    zero,
    one,
    two,
    few,
    many,
    other,
};

inline constexpr int kPluralCategoryCount = 6;

const QList<PluralCategory> &pluralCategoryValues();
QString pluralCategoryName(PluralCategory category);
std::optional<PluralCategory> pluralCategoryFromName(const QString &name);

// The forms that the plural texts of a language carry; every language has "other".
QList<PluralCategory> pluralCategoriesOf(AppLocale locale);

} // namespace Glintpane
