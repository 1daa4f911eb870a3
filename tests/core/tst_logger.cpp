#include "core/logging/log_category.h"
#include "core/logging/log_record_printer.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTest>

using namespace Glintpane;

using namespace std::chrono;

namespace {
Q_LOGGING_CATEGORY(tlsCategory, "qt.network.ssl")
}

class TstLogger : public QObject
{
    Q_OBJECT

private:
    QList<LogRecord> m_records;

    static system_clock::time_point localTime(const QString &text, int micros)
    {
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return system_clock::time_point(milliseconds(dt.toMSecsSinceEpoch())) + microseconds(micros);
    }

private Q_SLOTS:
    void init()
    {
        m_records.clear();
        Logger::setListener([this](const LogRecord &r) { m_records.append(r); });
    }

    void cleanup()
    {
        Logger::setListener({});
        Logger::setRootLevel(LogLevel::Info);
    }

    void consoleLine_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<QString>("expected");

        QTest::newRow("info, whole milliseconds")
            << int(LogLevel::Info) << 0 << QString() << QString()
            << QStringLiteral("2026-03-01 09:05:07.042    [INFO] [Server] hello");
        QTest::newRow("fine with microseconds")
            << int(LogLevel::Fine) << 118 << QString() << QString()
            << QStringLiteral("2026-03-01 09:05:07.042118    [FINE] [Server] hello");
        QTest::newRow("warning with error and trace")
            << int(LogLevel::Warning) << 0 << QStringLiteral("disk full") << QStringLiteral("#0 a\n#1 b")
            << QStringLiteral("2026-03-01 09:05:07.042 [WARNING] [Server] hello\ndisk full\n#0 a\n#1 b");
    }

    void consoleLine()
    {
        QFETCH(int, level);
        QFETCH(int, micros);
        QFETCH(QString, error);
        QFETCH(QString, trace);
        QFETCH(QString, expected);
        const LogRecord record{static_cast<LogLevel>(level),
                               QStringLiteral("hello"),
                               QStringLiteral("Server"),
                               localTime(QStringLiteral("2026-03-01 09:05:07.042"), micros),
                               error,
                               trace};
        QCOMPARE(formatLogRecord(record), expected);
    }

    void rootLevelFilters_data()
    {
        QTest::addColumn<int>("root");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("info root drops fine") << int(LogLevel::Info) << QStringList{"i", "w"};
        QTest::newRow("all levels") << int(LogLevel::All) << QStringList{"f", "i", "w"};
    }

    void rootLevelFilters()
    {
        QFETCH(int, root);
        QFETCH(QStringList, seen);
        Logger::setRootLevel(static_cast<LogLevel>(root));
        const Logger log(QStringLiteral("Init"));
        log.fine(QStringLiteral("f"));
        log.info(QStringLiteral("i"));
        log.warning(QStringLiteral("w"));
        QStringList messages;
        for (const LogRecord &r : std::as_const(m_records)) {
            QCOMPARE(r.loggerName, QStringLiteral("Init"));
            messages << r.message;
        }
        QCOMPARE(messages, seen);
    }

    void messageBelowTheLevelIsNeverBuilt()
    {
        Logger::setRootLevel(LogLevel::Info);
        bool built = false;
        Logger(QStringLiteral("Server")).fine([&] {
            built = true;
            return QStringLiteral("costly");
        });
        QVERIFY(!built);
        QVERIFY(m_records.isEmpty());
        Logger::setRootLevel(LogLevel::All);
        Logger(QStringLiteral("Server")).fine([&] {
            built = true;
            return QStringLiteral("costly");
        });
        QVERIFY(built);
        QCOMPARE(m_records.size(), 1);
        QCOMPARE(m_records.first().level, LogLevel::Fine);
    }

    // The rules that QT_LOGGING_RULES gives reach one logger by its name.
    void filterRulesReachOneLogger()
    {
        Logger::setRootLevel(LogLevel::Info);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\nServer.debug=true\nInit.info=false"));
        const Logger server(QStringLiteral("Server"));
        const Logger init(QStringLiteral("Init"));
        const Logger own(QStringLiteral("SomeTool"));
        QVERIFY(server.isEnabled(LogLevel::Fine));
        QVERIFY(!init.isEnabled(LogLevel::Info));
        QVERIFY(init.isEnabled(LogLevel::Warning));
        QVERIFY(!own.isEnabled(LogLevel::Fine));
        QVERIFY(own.isEnabled(LogLevel::Info));
    }

    // Each logger of the table has its category under its name: what a rule or a logger
    // made by the name reaches is the accessor's logger.
    void everyLoggerHasItsCategory_data()
    {
        QTest::addColumn<const Logger *>("logger");
        QTest::addColumn<const QLoggingCategory *>("category");
#define GLINTPANE_LOGGER_ROW(name, accessor) QTest::newRow(#name) << &Loggers::accessor() << &lc##name();
        GLINTPANE_LOGGERS(GLINTPANE_LOGGER_ROW)
#undef GLINTPANE_LOGGER_ROW
    }

    void everyLoggerHasItsCategory()
    {
        QFETCH(const Logger *, logger);
        QFETCH(const QLoggingCategory *, category);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QCOMPARE(logger->name(), name);
        QCOMPARE(QString::fromUtf8(category->categoryName()), name);
        QCOMPARE(&logCategory(name), category);
        Logger::setRootLevel(LogLevel::Info);
        QVERIFY(!logger->isEnabled(LogLevel::Fine));
        QLoggingCategory::setFilterRules(name + QStringLiteral(".debug=true"));
        QVERIFY(logger->isEnabled(LogLevel::Fine));
        QVERIFY(Logger(name).isEnabled(LogLevel::Fine));
    }

    void qtMessagesBecomeRecordsOfTheirCategory()
    {
        Logger::setRootLevel(LogLevel::Info);
        const QtMessageHandler testHandler = Logger::installMessageHandler();
        qCWarning(tlsCategory) << "handshake failed";
        qWarning("plain");
        qDebug("dropped at the information level");
        qInstallMessageHandler(testHandler);
        QCOMPARE(m_records.size(), 2);
        QCOMPARE(m_records.at(0).loggerName, QStringLiteral("qt.network.ssl"));
        QCOMPARE(m_records.at(0).level, LogLevel::Warning);
        QCOMPARE(m_records.at(0).message, QStringLiteral("handshake failed"));
        QCOMPARE(m_records.at(1).loggerName, QStringLiteral("Qt"));
        QCOMPARE(m_records.at(1).message, QStringLiteral("plain"));
        QVERIFY(formatLogRecord(m_records.at(0)).endsWith(" [WARNING] [qt.network.ssl] handshake failed"));
    }
};

QTEST_GUILESS_MAIN(TstLogger)
#include "tst_logger.moc"
