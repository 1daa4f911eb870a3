#pragma once

#include "core/records/app_locale.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace Glintpane {

// The text lookup's language choices, handed to the settings code so that the store
// and the settings notifier need not know the lookup itself.
struct LanguageOperations
{
    // Makes the language of a stored tag current, loading its table first.
    std::function<QCoro::Task<void>(QString tag)> setLocaleFromTag;
    // Makes a language current, loading its table first; it no longer follows the system.
    std::function<QCoro::Task<void>(AppLocale locale)> setAppLocale;
    // Follows the system's language again.
    std::function<QCoro::Task<void>()> useDeviceLocale;
};

} // namespace Glintpane
