#include "core/logging/network_log_notifier.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QDateTime>

namespace Glintpane {

void NetworkLogNotifier::addLog(const QString &text)
{
    static const Logger &logger = Loggers::network();
    logger.info(text);
    QList<LogEntry> next = state();
    next.append(LogEntry{QDateTime::currentDateTime(), text});
    if (next.size() > maxEntries)
        next.remove(0, next.size() - maxEntries);
    setState(std::move(next));
}

void NetworkLogNotifier::clear()
{
    setState({});
}

const NotifierSlot<NetworkLogNotifier> networkLogProvider{"networkLogProvider"};

} // namespace Glintpane
