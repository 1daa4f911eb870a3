#include "app/bundled_language_operations.h"

#include "core/texts/text_lookup.h"
#include "i18n/bundled_language_units.h"

namespace Glintpane {

LanguageOperations bundledLanguageOperations()
{
    static const bool installed = [] {
        BundledLanguageUnits::install();
        return true;
    }();
    Q_UNUSED(installed);
    return LanguageOperations{
        .setLocaleFromTag = [](QString tag) { return setLocaleFromTag(std::move(tag)); },
        .setAppLocale = [](AppLocale locale) { return setAppLocale(locale); },
        .useDeviceLocale = [] { return useDeviceLocale(); },
    };
}

} // namespace Glintpane
