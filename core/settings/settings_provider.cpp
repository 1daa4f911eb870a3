#include "core/settings/settings_provider.h"

const NotifierSlot<SettingsNotifier> settingsProvider{"settingsProvider"};

const ValueSlot<LanguageOperations> languageOperationsProvider{
    "languageOperationsProvider",
    ValueSlot<LanguageOperations>::requireOverride("languageOperationsProvider not initialized")};
