#pragma once

#include "core/logging/log_record.h"

#include <QString>

#include <functional>

// A named logger. Loggers are light handles: make one where it is needed,
// e.g. `Logger("Server").info(...)` or a static member per component.
class Logger
{
public:
    using Listener = std::function<void(const LogRecord &)>;

    explicit Logger(QString name);

    const QString &name() const { return m_name; }

    void fine(const QString &message, const QString &error = {}, const QString &stackTrace = {}) const;
    void info(const QString &message, const QString &error = {}, const QString &stackTrace = {}) const;
    void warning(const QString &message, const QString &error = {}, const QString &stackTrace = {}) const;
    void log(LogLevel level, const QString &message, const QString &error = {},
             const QString &stackTrace = {}) const;

    // The root level holds for every logger; start-up sets it once.
    static void setRootLevel(LogLevel level);
    static LogLevel rootLevel();
    static bool isLoggable(LogLevel level);

    // The one listener of every record that passes the root level (the console
    // printer in the application, a recorder in tests). An empty listener detaches.
    static void setListener(Listener listener);

private:
    QString m_name;
};
