#pragma once

#include "core/records/log_entry.h"
#include "core/state/container.h"
#include "core/state/notifier.h"

#include <QList>
#include <QString>

namespace Glintpane {

// The network log: the newest lines about requests, announcements, DNS-SD and scans,
// oldest first. It lives in memory only.
class NetworkLogNotifier : public Notifier<QList<LogEntry>>
{
public:
    static constexpr qsizetype maxEntries = 300;

    QList<LogEntry> init() override { return {}; }

    // Logs the line as information on "Network" too; above the limit the oldest go.
    void addLog(const QString &text);
    void clear();
};

extern const NotifierSlot<NetworkLogNotifier> networkLogProvider;

} // namespace Glintpane
