#pragma once

#include "core/records/app_locale.h"
#include "core/texts/plural_rule.h"

namespace Glintpane {

// What a table knows about itself: its language and the plural rule it was built
// with (empty: the language's default rule).
struct TranslationMetadata
{
    AppLocale appLocale = AppLocale::en;
    PluralRule pluralRule;
};

} // namespace Glintpane
