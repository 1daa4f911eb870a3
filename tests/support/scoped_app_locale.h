#pragma once

#include "core/texts/locale_settings.h"

#include <QCoroTask>

using namespace Glintpane;

// The app's language for the life of the object; English again afterwards, however the
// test ends.
class ScopedAppLocale
{
public:
    explicit ScopedAppLocale(AppLocale locale)
    {
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(locale));
    }
    ~ScopedAppLocale() { QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en)); }
    ScopedAppLocale(const ScopedAppLocale &) = delete;
    ScopedAppLocale &operator=(const ScopedAppLocale &) = delete;
};
