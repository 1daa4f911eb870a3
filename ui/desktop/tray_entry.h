#pragma once

#include <QString>

#include <optional>

// The entries of the tray icon's menu, in menu order. An entry's key is its name.
enum class TrayEntry { open, close };

QString trayEntryName(TrayEntry entry);
// The entry whose name equals the key, or nothing for a key of no entry.
std::optional<TrayEntry> trayEntryFromKey(const QString &key);
