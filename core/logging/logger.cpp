#include "core/logging/logger.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::atomic<int> g_rootLevel{static_cast<int>(LogLevel::Info)};

std::mutex &listenerMutex()
{
    static std::mutex mutex;
    return mutex;
}

Logger::Listener &listenerSlot()
{
    static Logger::Listener listener;
    return listener;
}

} // namespace

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::All:
        return QStringLiteral("ALL");
    case LogLevel::Fine:
        return QStringLiteral("FINE");
    case LogLevel::Info:
        return QStringLiteral("INFO");
    case LogLevel::Warning:
        return QStringLiteral("WARNING");
    }
    return QString::number(static_cast<int>(level));
}

Logger::Logger(QString name) : m_name(std::move(name)) {}

void Logger::fine(const QString &message, const QString &error, const QString &stackTrace) const
{
    log(LogLevel::Fine, message, error, stackTrace);
}

void Logger::info(const QString &message, const QString &error, const QString &stackTrace) const
{
    log(LogLevel::Info, message, error, stackTrace);
}

void Logger::warning(const QString &message, const QString &error, const QString &stackTrace) const
{
    log(LogLevel::Warning, message, error, stackTrace);
}

void Logger::log(LogLevel level, const QString &message, const QString &error, const QString &stackTrace) const
{
    if (!isLoggable(level))
        return;
    LogRecord record{level, message, m_name, std::chrono::system_clock::now(), error, stackTrace};
    // Logging never fails for the caller; the listener is copied so that it may
    // log or detach itself without deadlocking.
    Listener listener;
    {
        std::lock_guard lock(listenerMutex());
        listener = listenerSlot();
    }
    if (listener)
        listener(record);
}

void Logger::setRootLevel(LogLevel level)
{
    g_rootLevel = static_cast<int>(level);
}

LogLevel Logger::rootLevel()
{
    return static_cast<LogLevel>(g_rootLevel.load());
}

bool Logger::isLoggable(LogLevel level)
{
    return static_cast<int>(level) >= g_rootLevel.load();
}

void Logger::setListener(Listener listener)
{
    std::lock_guard lock(listenerMutex());
    listenerSlot() = std::move(listener);
}
