#pragma once

#include "core/texts/plural_category.h"

#include <QString>

#include <array>
#include <optional>

namespace Glintpane {

// The forms of one plural text with the count already in place; a form the text
// does not define is absent.
class PluralForms
{
public:
    PluralForms() = default;

    const std::optional<QString> &form(PluralCategory category) const
    {
        return m_forms[static_cast<int>(category)];
    }
    void setForm(PluralCategory category, QString text)
    {
        m_forms[static_cast<int>(category)] = std::move(text);
    }

private:
    std::array<std::optional<QString>, kPluralCategoryCount> m_forms;
};

} // namespace Glintpane
