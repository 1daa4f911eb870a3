#pragma once

#include "core/texts/plural_forms.h"

#include <QString>

#include <functional>

namespace Glintpane {

// Picks the text for a count among the forms a plural text defines.
using PluralRule = std::function<QString(qint64 n, const PluralForms &forms)>;

// The zero form for 0 and the one form for 1 when the text has them, else the other
// form; two, few and many are never chosen. With neither the chosen nor the other
// form it gives the count in decimal digits.
QString simplePluralResolver(qint64 n, const PluralForms &forms);

// The rule of a table built without one, by language code ("zh" for both Chinese
// tables). In every language the app speaks, plurals show only the zero, one and
// other forms, so each code's standard rule picks the same form as
// simplePluralResolver.
PluralRule defaultPluralRule(const QString &languageCode);

} // namespace Glintpane
