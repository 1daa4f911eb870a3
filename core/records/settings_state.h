#pragma once

#include "core/records/app_locale.h"
#include "core/records/record.h"
#include "core/records/theme_mode.h"

#include <QString>

namespace Glintpane {

// The user's settings as one value. The settings notifier builds it from the store
// with the store's defaults; each field has its own settings key and the value as a
// whole is never stored or encoded. `primaryColor` is a 32-bit ARGB value (alpha in
// bits 24-31); null follows the system's colours.
struct SettingsState
{
    QString deviceName{};
    qint64 port = 0;
    bool multicastScan = false;
    bool mdnsScan = false;
    QString multicastGroup{};
    std::optional<qint64> multicastPort{};
    bool fullNetScan = false;
    std::optional<QString> scanIpRange{};
    ThemeMode themeMode = ThemeMode::system;
    std::optional<quint32> primaryColor{};
    std::optional<AppLocale> locale{};
    qint64 captureMode = 0;
    qint64 galleryZoom = 0;
    bool autostart = false;
    bool closeToTray = false;
    bool saveRemoteCaptures = false;
    bool previewCaptures = false;
    bool includeCursor = false;
    bool blockUnpaired = false;
    bool hideUnpaired = false;
    qint64 hideDeviceTypes = 0; // bit n hides the DeviceType of index n

    struct Changes
    {
        std::optional<QString> deviceName{};
        std::optional<qint64> port{};
        std::optional<bool> multicastScan{};
        std::optional<bool> mdnsScan{};
        std::optional<QString> multicastGroup{};
        NullableArg<qint64> multicastPort{};
        std::optional<bool> fullNetScan{};
        NullableArg<QString> scanIpRange{};
        std::optional<ThemeMode> themeMode{};
        NullableArg<quint32> primaryColor{};
        NullableArg<AppLocale> locale{};
        std::optional<qint64> captureMode{};
        std::optional<qint64> galleryZoom{};
        std::optional<bool> autostart{};
        std::optional<bool> closeToTray{};
        std::optional<bool> saveRemoteCaptures{};
        std::optional<bool> previewCaptures{};
        std::optional<bool> includeCursor{};
        std::optional<bool> blockUnpaired{};
        std::optional<bool> hideUnpaired{};
        std::optional<qint64> hideDeviceTypes{};
    };

    RECORD(SettingsState)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(deviceName),      RECORD_FIELD(port),
                                             RECORD_FIELD(multicastScan),   RECORD_FIELD(mdnsScan),
                                             RECORD_FIELD(multicastGroup),  RECORD_FIELD(multicastPort),
                                             RECORD_FIELD(fullNetScan),     RECORD_FIELD(scanIpRange),
                                             RECORD_FIELD(themeMode),       RECORD_FIELD(primaryColor),
                                             RECORD_FIELD(locale),          RECORD_FIELD(captureMode),
                                             RECORD_FIELD(galleryZoom),     RECORD_FIELD(autostart),
                                             RECORD_FIELD(closeToTray),     RECORD_FIELD(saveRemoteCaptures),
                                             RECORD_FIELD(previewCaptures), RECORD_FIELD(includeCursor),
                                             RECORD_FIELD(blockUnpaired),   RECORD_FIELD(hideUnpaired),
                                             RECORD_FIELD(hideDeviceTypes)};
        return table;
    }
};

} // namespace Glintpane
