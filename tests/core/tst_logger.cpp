#include "core/logging/log_record_printer.h"
#include "core/logging/logger.h"

#include <QDateTime>
#include <QTest>

using namespace std::chrono;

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
        const LogRecord record{static_cast<LogLevel>(level), QStringLiteral("hello"), QStringLiteral("Server"),
                               localTime(QStringLiteral("2026-03-01 09:05:07.042"), micros), error, trace};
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
};

QTEST_GUILESS_MAIN(TstLogger)
#include "tst_logger.moc"
