#include "core/texts/plural_rule.h"

namespace Glintpane {

QString simplePluralResolver(qint64 n, const PluralForms &forms)
{
    std::optional<QString> chosen;
    if (n == 0)
        chosen = forms.form(PluralCategory::zero);
    else if (n == 1)
        chosen = forms.form(PluralCategory::one);
    if (!chosen)
        chosen = forms.form(PluralCategory::other);
    return chosen ? *chosen : QString::number(n);
}

PluralRule defaultPluralRule(const QString &)
{
    return simplePluralResolver;
}

} // namespace Glintpane
