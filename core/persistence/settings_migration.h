#pragma once

#include <QtGlobal>

namespace Glintpane {

class SettingsStore;

// The layout version that this build writes.
inline constexpr int currentSettingsVersion = 3;

// The port that older versions used by default, and the one that replaced it.
inline constexpr int formerDefaultPort = 49283;
inline constexpr int defaultPort = 41283;

// The accent colour that a new or very old store starts with (ARGB).
inline constexpr quint32 initialPrimaryColor = 0xFFB8AA2E;

// Brings an older store to the current layout; a store of the current version or a
// newer one only gains the welcome flag when it lacks it. Gives whether the port was
// moved from the former default, which the user is told about once.
bool migrateSettingsStore(SettingsStore &store);

} // namespace Glintpane
