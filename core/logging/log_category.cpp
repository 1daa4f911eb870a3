#include "core/logging/log_category.h"

#include <QHash>

#include <mutex>

namespace {

// The application's logger names, one category each; until the filter rules say
// otherwise, only information and warnings pass.
#define GLINTPANE_LOGGERS(X)                                                                                 \
    X(AutoStartHelper)                                                                                       \
    X(Capture)                                                                                               \
    X(CaptureService)                                                                                        \
    X(ClipboardService)                                                                                      \
    X(CmdHelper)                                                                                             \
    X(ColorPage)                                                                                             \
    X(FileSaver)                                                                                             \
    X(HomePage)                                                                                              \
    X(Init)                                                                                                  \
    X(LanguageDialog)                                                                                        \
    X(LocaleSettings)                                                                                        \
    X(Mdns)                                                                                                  \
    X(Multicast)                                                                                             \
    X(NearbyDevices)                                                                                         \
    X(Network)                                                                                               \
    X(NetworkInfo)                                                                                           \
    X(Server)                                                                                                \
    X(SettingsPage)                                                                                          \
    X(SettingsStore)                                                                                         \
    X(SleepWatcher)                                                                                          \
    X(Translations)                                                                                          \
    X(TrayHelper)                                                                                            \
    X(UserInterfaceServices)                                                                                 \
    X(WelcomePage)                                                                                           \
    X(WindowWatcher)

#define GLINTPANE_DEFINE_CATEGORY(name) Q_LOGGING_CATEGORY(lc##name, #name, QtInfoMsg)
GLINTPANE_LOGGERS(GLINTPANE_DEFINE_CATEGORY)
#undef GLINTPANE_DEFINE_CATEGORY

using CategoryFunction = const QLoggingCategory &(*)();

const QHash<QString, CategoryFunction> &knownCategories()
{
#define GLINTPANE_CATEGORY_ROW(name) {QStringLiteral(#name), lc##name},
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
