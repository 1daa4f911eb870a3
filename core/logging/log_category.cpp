#include "core/logging/log_category.h"

#include "core/logging/loggers.h"

#include <QHash>

#include <mutex>

namespace Glintpane {

namespace {

using CategoryFunction = const QLoggingCategory &(*)();

const QHash<QString, CategoryFunction> &knownCategories()
{
#define GLINTPANE_CATEGORY_ROW(name, accessor) {QStringLiteral(#name), lc##name},
    static const QHash<QString, CategoryFunction> table{GLINTPANE_LOGGERS(GLINTPANE_CATEGORY_ROW)};
#undef GLINTPANE_CATEGORY_ROW
    return table;
}

// A category keeps a pointer to its name, so both live as long as the program.
struct OwnedCategory
{
    explicit OwnedCategory(const QString &name)
        : name(name.toUtf8()), category(this->name.constData(), QtInfoMsg)
    {
    }
    QByteArray name;
    QLoggingCategory category;
};

} // namespace

const QLoggingCategory &logCategory(const QString &loggerName)
{
    if (const CategoryFunction known = knownCategories().value(loggerName))
        return known();
    // A name outside the table (a tool's or a test's own logger) gets its category on
    // first use.
    // The table is never destroyed: a logger may still write while the program's
    // statics go away.
    static std::mutex mutex;
    static auto &made = *new QHash<QString, OwnedCategory *>;
    std::lock_guard lock(mutex);
    OwnedCategory *&entry = made[loggerName];
    if (!entry)
        entry = new OwnedCategory(loggerName);
    return entry->category;
}

QtMsgType qtMessageType(LogLevel level)
{
    if (level >= LogLevel::Warning)
        return QtWarningMsg;
    if (level >= LogLevel::Info)
        return QtInfoMsg;
    return QtDebugMsg;
}

LogLevel logLevelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LogLevel::Fine;
    case QtInfoMsg:
        return LogLevel::Info;
    case QtWarningMsg:
    case QtCriticalMsg:
    case QtFatalMsg:
        return LogLevel::Warning;
    }
    return LogLevel::Warning;
}

} // namespace Glintpane
