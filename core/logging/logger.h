#pragma once

#include "core/logging/log_record.h"

#include <QString>
#include <qlogging.h>

#include <concepts>
#include <functional>

class QLoggingCategory;

namespace Glintpane {

// A named logger over the Qt logging category of its name. The application's loggers
// come from their accessors (`Loggers::server()`, core/logging/loggers.h); a name
// outside that table (a tool's or a test's) makes a logger of its own. Whether a level passes is the
// category's to say, so QT_LOGGING_RULES reaches every logger; a message given as a function is only built
// when its level passes.
class Logger
{
public:
    using Listener = std::function<void(const LogRecord &)>;

    explicit Logger(QString name);
    // The logger of a category that lives as long as the program (core/logging/loggers.h).
    explicit Logger(const QLoggingCategory &category);

    const QString &name() const { return m_name; }
    bool isEnabled(LogLevel level) const;

    void fine(const QString &message, const QString &error = {}, const QString &stackTrace = {}) const;
    void info(const QString &message, const QString &error = {}, const QString &stackTrace = {}) const;
    void warning(const QString &message, const QString &error = {}, const QString &stackTrace = {}) const;
    void log(LogLevel level, const QString &message, const QString &error = {},
             const QString &stackTrace = {}) const;

    template <std::invocable Message> void fine(Message &&message, const QString &error = {}) const
    {
        if (isEnabled(LogLevel::Fine))
            log(LogLevel::Fine, message(), error);
    }

    // The root level holds for every logger: it sets the categories' filter rules,
    // which QT_LOGGING_RULES can still override. Start-up sets it once.
    static void setRootLevel(LogLevel level);
    static LogLevel rootLevel();
    static bool isLoggable(LogLevel level);

    // The one listener of every record that passes (the console printer in the
    // application, a recorder in tests). An empty listener detaches.
    static void setListener(Listener listener);
    // Hands a record to the listener; Qt's own messages arrive here too once
    // installMessageHandler has run.
    static void dispatch(const LogRecord &record);
    // Routes Qt's messages (QML, TLS, D-Bus, ...) to the listener as records of the
    // logger named after their category, in the same form as the application's own.
    // Gives the handler it replaced.
    static QtMessageHandler installMessageHandler();

private:
    QString m_name;
    const QLoggingCategory *m_category;
};

} // namespace Glintpane
