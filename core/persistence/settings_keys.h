#pragma once

#include <QString>

namespace Glintpane {

// The keys of the settings store besides the user settings, whose keys are in
// SettingsTable.
struct SettingsKeys
{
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

} // namespace Glintpane
