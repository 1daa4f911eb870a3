#pragma once

#include "core/texts/language_units.h"

namespace Glintpane {

// The texts of the 21 languages besides English, compiled into the program from
// assets/i18n/<tag>.json. A unit is read on a later turn of the event loop than the
// one that asks for it, so choosing a language never blocks the turn that chose it.
class BundledLanguageUnits : public LanguageUnits
{
    Q_OBJECT

public:
    using LanguageUnits::LanguageUnits;

    // Makes the bundled units the source of LocaleSettings::instance(); start-up
    // calls it before the first language is applied.
    static void install();

protected:
    QCoro::Task<QByteArray> fetch(AppLocale locale) override;
};

} // namespace Glintpane
