#pragma once

#include "core/persistence/language_operations.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_table.h"
#include "core/records/app_locale.h"
#include "core/records/device_type.h"
#include "core/records/settings_state.h"
#include "core/records/theme_mode.h"
#include "core/state/container.h"
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Glintpane {

// Holds the user's settings. Every setter writes its key to the store first and only
// then replaces the state, so the store never lags behind what the views show; a
// failed write leaves the state as it was and reaches the caller. Whatever a change
// must set off (a server restart, a new announcement) is the caller's business.
class SettingsNotifier : public Notifier<SettingsState>
{
public:
    SettingsState init() override;

    // Writes the key first; only a write that worked changes the state.
    template <typename T> QCoro::Task<void> set(T SettingsState::*field, std::type_identity_t<T> value)
    {
        return writeThenApply(settingOf(field), std::move(value));
    }

    QCoro::Task<void> setAlias(QString v) { return set(&SettingsState::deviceName, v); }
    QCoro::Task<void> setPort(qint64 v) { return set(&SettingsState::port, v); }
    QCoro::Task<void> setMulticastScan(bool v) { return set(&SettingsState::multicastScan, v); }
    QCoro::Task<void> setMdnsScan(bool v) { return set(&SettingsState::mdnsScan, v); }
    QCoro::Task<void> setMulticastGroup(QString v) { return set(&SettingsState::multicastGroup, v); }
    QCoro::Task<void> setMulticastPort(std::optional<qint64> v)
    {
        return set(&SettingsState::multicastPort, v);
    }
    QCoro::Task<void> setFullNetScan(bool v) { return set(&SettingsState::fullNetScan, v); }
    QCoro::Task<void> setScanIpRange(std::optional<QString> v) { return set(&SettingsState::scanIpRange, v); }
    QCoro::Task<void> setThemeMode(ThemeMode v) { return set(&SettingsState::themeMode, v); }
    QCoro::Task<void> setPrimaryColor(std::optional<quint32> v)
    {
        return set(&SettingsState::primaryColor, v);
    }
    QCoro::Task<void> setCaptureMode(qint64 v) { return set(&SettingsState::captureMode, v); }
    QCoro::Task<void> setGalleryZoom(qint64 v) { return set(&SettingsState::galleryZoom, v); }
    QCoro::Task<void> setAutostart(bool v) { return set(&SettingsState::autostart, v); }
    QCoro::Task<void> setCloseToTray(bool v) { return set(&SettingsState::closeToTray, v); }
    QCoro::Task<void> setSaveRemoteCaptures(bool v) { return set(&SettingsState::saveRemoteCaptures, v); }
    QCoro::Task<void> setPreviewCaptures(bool v) { return set(&SettingsState::previewCaptures, v); }
    QCoro::Task<void> setIncludeCursor(bool v) { return set(&SettingsState::includeCursor, v); }
    QCoro::Task<void> setBlockUnpaired(bool v) { return set(&SettingsState::blockUnpaired, v); }
    QCoro::Task<void> setHideUnpaired(bool v) { return set(&SettingsState::hideUnpaired, v); }
    // Switches the texts' language before the key is written: nothing follows the
    // device's language again.
    QCoro::Task<void> setLocale(std::optional<AppLocale> locale);
    // Stored as a bit set: bit n for the type of index n.
    QCoro::Task<void> setHideDeviceTypes(QList<DeviceType> hidden);

private:
    template <typename T> QCoro::Task<void> writeThenApply(const Setting<T> &setting, T value);

    std::shared_ptr<PersistenceService> m_persistence;
};

template <typename T> QCoro::Task<void> SettingsNotifier::writeThenApply(const Setting<T> &setting, T value)
{
    m_persistence->set(setting, value);
    // A copy of the state as it is now, so setters running side by side keep each other's change.
    SettingsState next = state();
    next.*setting.field = std::move(value);
    setState(std::move(next));
    co_return;
}

// The user's settings.
extern const NotifierSlot<SettingsNotifier> settingsProvider;
// The text lookup's language choices, given at creation by whoever wires the
// application; fails with "languageOperationsProvider not initialized" without them.
extern const ValueSlot<LanguageOperations> languageOperationsProvider;

} // namespace Glintpane
