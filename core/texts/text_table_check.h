#pragma once

#include "core/records/app_locale.h"
#include "core/texts/text_table.h"

#include <QStringList>

namespace Glintpane {

// The checks the build runs over the language files; each problem reads
// "<path>: <what is wrong>".

// The English base: no placeholder twice in one text, and plural texts with only
// English's forms, "other" among them.
QStringList checkBaseTable(const TextTable &english);

// A language against English: no key that English lacks, every key of English's
// kind, each of English's placeholders exactly once and no other, list lengths as in
// English, and plural texts with the language's own forms only, "other" among them.
// With `complete`, a key English has and a plural form of the language that are
// missing are problems too.
QStringList checkLanguageTable(const TextTable &english, const TextTable &language, AppLocale locale,
                               bool complete);

} // namespace Glintpane
