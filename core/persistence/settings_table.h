#pragma once

#include "core/persistence/default_alias.h"
#include "core/persistence/setting.h"
#include "core/persistence/settings_migration.h"

#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace Glintpane {

// Every user setting, one line each: its type, key, default and field of SettingsState.
// Adding a setting is a line here and its field in SettingsState.
namespace SettingsTable {
// clang-format off
inline const auto all = std::tuple{
    Setting<QString>{QStringLiteral("alias"), kFallbackAlias, &SettingsState::deviceName},
    Setting<qint64>{QStringLiteral("port"), defaultPort, &SettingsState::port},
    Setting<bool>{QStringLiteral("multicast_scan"), true, &SettingsState::multicastScan},
    Setting<bool>{QStringLiteral("mdns_scan"), true, &SettingsState::mdnsScan},
    Setting<QString>{QStringLiteral("multicast_group"), QStringLiteral("224.0.0.192"), &SettingsState::multicastGroup},
    Setting<std::optional<qint64>>{QStringLiteral("multicast_port"), std::nullopt, &SettingsState::multicastPort},
    Setting<bool>{QStringLiteral("full_net_scan"), true, &SettingsState::fullNetScan},
    Setting<std::optional<QString>>{QStringLiteral("scan_ip_range"), std::nullopt, &SettingsState::scanIpRange},
    Setting<ThemeMode>{QStringLiteral("theme_mode"), ThemeMode::system, &SettingsState::themeMode},
    Setting<std::optional<quint32>>{QStringLiteral("primary_color"), std::nullopt, &SettingsState::primaryColor},
    Setting<std::optional<AppLocale>>{QStringLiteral("locale"), std::nullopt, &SettingsState::locale},
    Setting<qint64>{QStringLiteral("capture_mode"), 0, &SettingsState::captureMode},
    Setting<qint64>{QStringLiteral("gallery_zoom"), 0, &SettingsState::galleryZoom},
    Setting<bool>{QStringLiteral("autostart"), true, &SettingsState::autostart},
    Setting<bool>{QStringLiteral("close_to_tray"), true, &SettingsState::closeToTray},
    Setting<bool>{QStringLiteral("save_remote_captures"), false, &SettingsState::saveRemoteCaptures},
    Setting<bool>{QStringLiteral("preview_captures"), true, &SettingsState::previewCaptures},
    Setting<bool>{QStringLiteral("include_cursor"), true, &SettingsState::includeCursor},
    Setting<bool>{QStringLiteral("block_unpaired"), false, &SettingsState::blockUnpaired},
    Setting<bool>{QStringLiteral("hide_unpaired"), false, &SettingsState::hideUnpaired},
    Setting<qint64>{QStringLiteral("hide_device_types"), 0, &SettingsState::hideDeviceTypes},
};
// clang-format on
static_assert(std::tuple_size_v<decltype(all)> ==
                  std::tuple_size_v<std::remove_cvref_t<decltype(SettingsState::fields())>>,
              "every field of SettingsState has one setting");
} // namespace SettingsTable

// The descriptor of the setting that a field of SettingsState shows.
template <typename T> const Setting<T> &settingOf(T SettingsState::*field)
{
    const Setting<T> *found = nullptr;
    std::apply(
        [&](const auto &...setting) {
            (
                [&](const auto &candidate) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(candidate)>, Setting<T>>) {
                        if (candidate.field == field)
                            found = &candidate;
                    }
                }(setting),
                ...);
        },
        SettingsTable::all);
    if (!found)
        throw std::logic_error("A field of SettingsState has no setting");
    return *found;
}

} // namespace Glintpane
