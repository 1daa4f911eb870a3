#pragma once

#include "core/records/app_locale.h"
#include "core/records/device_type.h"
#include "core/records/settings_state.h"
#include "core/records/theme_mode.h"
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class PersistenceService;

// Holds the user's settings. Every setter writes its key to the store first and only
// then replaces the state, so the store never lags behind what the views show; a
// failed write leaves the state as it was and reaches the caller. Whatever a change
// must set off (a server restart, a new announcement) is the caller's business.
class SettingsNotifier : public Notifier<SettingsState>
{
public:
    SettingsState init() override;

    QCoro::Task<void> setAlias(QString alias);
    QCoro::Task<void> setPort(qint64 port);
    QCoro::Task<void> setMulticastScan(bool enabled);
    QCoro::Task<void> setMdnsScan(bool enabled);
    QCoro::Task<void> setMulticastGroup(QString group);
    QCoro::Task<void> setMulticastPort(std::optional<qint64> port);
    QCoro::Task<void> setFullNetScan(bool enabled);
    QCoro::Task<void> setScanIpRange(std::optional<QString> range);
    QCoro::Task<void> setThemeMode(ThemeMode mode);
    QCoro::Task<void> setPrimaryColor(std::optional<quint32> argb);
    // Switches the texts' language before the key is written: nothing follows the
    // device's language again.
    QCoro::Task<void> setLocale(std::optional<AppLocale> locale);
    QCoro::Task<void> setCaptureMode(qint64 mode);
    QCoro::Task<void> setGalleryZoom(qint64 zoom);
    QCoro::Task<void> setAutostart(bool enabled);
    QCoro::Task<void> setCloseToTray(bool enabled);
    QCoro::Task<void> setSaveRemoteCaptures(bool enabled);
    QCoro::Task<void> setPreviewCaptures(bool enabled);
    QCoro::Task<void> setIncludeCursor(bool enabled);
    QCoro::Task<void> setBlockUnpaired(bool enabled);
    QCoro::Task<void> setHideUnpaired(bool enabled);
    // Stored as a bit set: bit n for the type of index n.
    QCoro::Task<void> setHideDeviceTypes(QList<DeviceType> hidden);

private:
    void apply(const SettingsState::Changes &changes);
    // Writes the key first; only a write that worked changes the state.
    template <typename Write, typename T>
    QCoro::Task<void> writeThenApply(Write write, T value, SettingsState::Changes changes);

    std::shared_ptr<PersistenceService> m_persistence;
};
