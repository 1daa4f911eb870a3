#pragma once

#include <QString>

// The keys of the settings store.
struct SettingsKeys
{
    static inline const QString alias = QStringLiteral("alias");
    static inline const QString port = QStringLiteral("port");
    static inline const QString multicastScan = QStringLiteral("multicast_scan");
    static inline const QString mdnsScan = QStringLiteral("mdns_scan");
    static inline const QString multicastGroup = QStringLiteral("multicast_group");
    static inline const QString multicastPort = QStringLiteral("multicast_port");
    static inline const QString fullNetScan = QStringLiteral("full_net_scan");
    static inline const QString scanIpRange = QStringLiteral("scan_ip_range");
    static inline const QString themeMode = QStringLiteral("theme_mode");
    static inline const QString primaryColor = QStringLiteral("primary_color");
    static inline const QString locale = QStringLiteral("locale");
    static inline const QString captureMode = QStringLiteral("capture_mode");
    static inline const QString galleryZoom = QStringLiteral("gallery_zoom");
    static inline const QString autostart = QStringLiteral("autostart");
    static inline const QString closeToTray = QStringLiteral("close_to_tray");
    static inline const QString saveRemoteCaptures = QStringLiteral("save_remote_captures");
    static inline const QString previewCaptures = QStringLiteral("preview_captures");
    static inline const QString includeCursor = QStringLiteral("include_cursor");
    static inline const QString blockUnpaired = QStringLiteral("block_unpaired");
    static inline const QString hideUnpaired = QStringLiteral("hide_unpaired");
    static inline const QString hideDeviceTypes = QStringLiteral("hide_device_types");
    static inline const QString version = QStringLiteral("version");
    static inline const QString welcomeCompleted = QStringLiteral("welcome_completed");
    static inline const QString key = QStringLiteral("key");
    static inline const QString cert = QStringLiteral("cert");
    static inline const QString fingerprint = QStringLiteral("fingerprint");
    static inline const QString devices = QStringLiteral("devices");
    static inline const QString galleryItems = QStringLiteral("gallery_items");
    static inline const QString windowPosX = QStringLiteral("window_pos_x");
    static inline const QString windowPosY = QStringLiteral("window_pos_y");
    static inline const QString windowWidth = QStringLiteral("window_width");
    static inline const QString windowHeight = QStringLiteral("window_height");
};
