#include "ui/desktop/tray_entry.h"

QString trayEntryName(TrayEntry entry)
{
    switch (entry) {
    case TrayEntry::open:
        return QStringLiteral("open");
    case TrayEntry::close:
        return QStringLiteral("close");
    }
    return {};
}

std::optional<TrayEntry> trayEntryFromKey(const QString &key)
{
    for (const TrayEntry entry : {TrayEntry::open, TrayEntry::close}) {
        if (trayEntryName(entry) == key)
            return entry;
    }
    return std::nullopt;
}
