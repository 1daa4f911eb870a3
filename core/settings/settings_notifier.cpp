#include "core/settings/settings_notifier.h"

#include "core/persistence/persistence_service.h"

namespace Glintpane {

SettingsState SettingsNotifier::init()
{
    m_persistence = container().read(persistenceProvider);
    return m_persistence->readSettings();
}

QCoro::Task<void> SettingsNotifier::setLocale(std::optional<AppLocale> locale)
{
    const LanguageOperations language = container().read(languageOperationsProvider);
    if (locale)
        co_await language.setAppLocale(*locale);
    else
        co_await language.useDeviceLocale();
    const Setting<std::optional<AppLocale>> &localeSetting = settingOf(&SettingsState::locale);
    co_await writeThenApply(localeSetting, locale);
}

QCoro::Task<void> SettingsNotifier::setHideDeviceTypes(QList<DeviceType> hidden)
{
    qint64 bits = 0;
    for (const DeviceType type : hidden)
        bits |= qint64(1) << enumIndex(type);
    return writeThenApply(settingOf(&SettingsState::hideDeviceTypes), bits);
}

const NotifierSlot<SettingsNotifier> settingsProvider{"settingsProvider"};

const ValueSlot<LanguageOperations> languageOperationsProvider{
    "languageOperationsProvider",
    ValueSlot<LanguageOperations>::requireOverride("languageOperationsProvider not initialized")};

} // namespace Glintpane
