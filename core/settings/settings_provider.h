#pragma once

#include "core/persistence/language_operations.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"

// The user's settings.
extern const NotifierSlot<SettingsNotifier> settingsProvider;
// The text lookup's language choices, given at creation by whoever wires the
// application; fails with "languageOperationsProvider not initialized" without them.
extern const ValueSlot<LanguageOperations> languageOperationsProvider;
