#pragma once

#include "core/persistence/default_alias.h"
#include "core/persistence/setting.h"
#include "core/persistence/settings_migration.h"

#include <tuple>

// Every user setting, one line each; `all` lists them for reading the whole state.
namespace SettingsTable {
// clang-format off
inline const Setting<QString> alias{QStringLiteral("alias"), kFallbackAlias, &SettingsState::deviceName};
inline const Setting<qint64> port{QStringLiteral("port"), defaultPort, &SettingsState::port};
inline const Setting<bool> multicastScan{QStringLiteral("multicast_scan"), true, &SettingsState::multicastScan};
inline const Setting<bool> mdnsScan{QStringLiteral("mdns_scan"), true, &SettingsState::mdnsScan};
inline const Setting<QString> multicastGroup{QStringLiteral("multicast_group"), QStringLiteral("224.0.0.192"), &SettingsState::multicastGroup};
inline const Setting<std::optional<qint64>> multicastPort{QStringLiteral("multicast_port"), std::nullopt, &SettingsState::multicastPort};
inline const Setting<bool> fullNetScan{QStringLiteral("full_net_scan"), true, &SettingsState::fullNetScan};
inline const Setting<std::optional<QString>> scanIpRange{QStringLiteral("scan_ip_range"), std::nullopt, &SettingsState::scanIpRange};
inline const Setting<ThemeMode> themeMode{QStringLiteral("theme_mode"), ThemeMode::system, &SettingsState::themeMode};
inline const Setting<std::optional<quint32>> primaryColor{QStringLiteral("primary_color"), std::nullopt, &SettingsState::primaryColor};
inline const Setting<std::optional<AppLocale>> locale{QStringLiteral("locale"), std::nullopt, &SettingsState::locale};
inline const Setting<qint64> captureMode{QStringLiteral("capture_mode"), 0, &SettingsState::captureMode};
inline const Setting<qint64> galleryZoom{QStringLiteral("gallery_zoom"), 0, &SettingsState::galleryZoom};
inline const Setting<bool> autostart{QStringLiteral("autostart"), true, &SettingsState::autostart};
inline const Setting<bool> closeToTray{QStringLiteral("close_to_tray"), true, &SettingsState::closeToTray};
inline const Setting<bool> saveRemoteCaptures{QStringLiteral("save_remote_captures"), false, &SettingsState::saveRemoteCaptures};
inline const Setting<bool> previewCaptures{QStringLiteral("preview_captures"), true, &SettingsState::previewCaptures};
inline const Setting<bool> includeCursor{QStringLiteral("include_cursor"), true, &SettingsState::includeCursor};
inline const Setting<bool> blockUnpaired{QStringLiteral("block_unpaired"), false, &SettingsState::blockUnpaired};
inline const Setting<bool> hideUnpaired{QStringLiteral("hide_unpaired"), false, &SettingsState::hideUnpaired};
inline const Setting<qint64> hideDeviceTypes{QStringLiteral("hide_device_types"), 0, &SettingsState::hideDeviceTypes};
// clang-format on

inline const auto all = std::tie(alias, port, multicastScan, mdnsScan, multicastGroup, multicastPort,
                                 fullNetScan, scanIpRange, themeMode, primaryColor, locale, captureMode,
                                 galleryZoom, autostart, closeToTray, saveRemoteCaptures, previewCaptures,
                                 includeCursor, blockUnpaired, hideUnpaired, hideDeviceTypes);
} // namespace SettingsTable
