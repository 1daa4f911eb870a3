#pragma once

#include "core/texts/locale_settings.h"

#include <QCoroTask>
#include <QTest>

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

// A data table's rows for both layout directions: a column "rightToLeft", English and
// Arabic.
inline void addLayoutDirections()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}
