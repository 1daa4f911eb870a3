#include "core/logging/logger.h"

#include "core/logging/log_category.h"

#include <QLoggingCategory>

#include <atomic>
#include <mutex>
#include <utility>

namespace Glintpane {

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

// Qt's own debug output stays off even at the finest level: it would drown the rest.
QString filterRules(LogLevel root)
{
    if (root <= LogLevel::Fine)
        return QStringLiteral("*.debug=true\nqt.*.debug=false");
    if (root <= LogLevel::Info)
        return QStringLiteral("*.debug=false");
    return QStringLiteral("*.debug=false\n*.info=false");
}

void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const char *category = context.category;
    const bool named = category && *category && qstrcmp(category, "default") != 0;
    Logger::dispatch(LogRecord{logLevelOf(type),
                               message,
                               named ? QString::fromUtf8(category) : QStringLiteral("Qt"),
                               std::chrono::system_clock::now(),
                               {},
                               {}});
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

Logger::Logger(QString name) : m_name(std::move(name)), m_category(&logCategory(m_name))
{
}

Logger::Logger(const QLoggingCategory &category)
    : m_name(QString::fromUtf8(category.categoryName())), m_category(&category)
{
}

bool Logger::isEnabled(LogLevel level) const
{
    return m_category->isEnabled(qtMessageType(level));
}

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

void Logger::log(LogLevel level, const QString &message, const QString &error,
                 const QString &stackTrace) const
{
    if (!isEnabled(level))
        return;
    dispatch(LogRecord{level, message, m_name, std::chrono::system_clock::now(), error, stackTrace});
}

void Logger::dispatch(const LogRecord &record)
{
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

QtMessageHandler Logger::installMessageHandler()
{
    return qInstallMessageHandler(handleQtMessage);
}

void Logger::setRootLevel(LogLevel level)
{
    g_rootLevel = static_cast<int>(level);
    QLoggingCategory::setFilterRules(filterRules(level));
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

} // namespace Glintpane
