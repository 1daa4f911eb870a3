#pragma once

#include "core/texts/plural_category.h"
#include "core/texts/text_template.h"

#include <QStringList>

#include <array>
#include <optional>

namespace Glintpane {

// One key of a language file: a text (with or without placeholders), a plural text
// with its forms, or a list of texts.
struct TextEntry
{
    enum class Kind { text, plural, list };

    Kind kind = Kind::text;
    TextTemplate text;                                                   // text
    std::array<std::optional<TextTemplate>, kPluralCategoryCount> forms; // plural
    QStringList items;                                                   // list
};

QString textEntryKindName(TextEntry::Kind kind);

} // namespace Glintpane
