// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "core/logging/logger.h"
#include "core/logging/network_log_notifier.h"
#include "support/log_recorder.h"

#include <QSignalSpy>

using namespace Glintpane;

class TestNetworkLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheNewest300Lines()
    {
        Container container;
        NetworkLogNotifier &log = container.notifier(networkLogProvider);
        QVERIFY(container.read(networkLogProvider).isEmpty());
        for (int i = 1; i <= 301; ++i)
            log.addLog(QStringLiteral("[UDP] line %1").arg(i));
        const QList<LogEntry> entries = container.read(networkLogProvider);
        QCOMPARE(entries.size(), 300);
        QCOMPARE(entries.first().log, QStringLiteral("[UDP] line 2"));
        QCOMPARE(entries.last().log, QStringLiteral("[UDP] line 301"));
    }

    void sameTextTwiceGivesTwoEntriesAndTwoChanges()
    {
        Container container;
        QSignalSpy spy(&container.entry(networkLogProvider), &SlotEntry::changed);
        const QDateTime before = QDateTime::currentDateTime();
        container.notifier(networkLogProvider).addLog(QStringLiteral("[TCP] hello"));
        container.notifier(networkLogProvider).addLog(QStringLiteral("[TCP] hello"));
        const QList<LogEntry> entries = container.read(networkLogProvider);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(spy.count(), 2);
        QVERIFY(entries.first().timestamp >= before);
        QCOMPARE(entries.first().timestamp.timeSpec(), Qt::LocalTime);
    }

    void linesGoToTheNetworkLoggerWhateverTheRootLevel()
    {
        LogRecorder log;
        Logger::setRootLevel(LogLevel::Warning);
        Container container;
        container.notifier(networkLogProvider).addLog(QStringLiteral("[mDNS] quiet"));
        QVERIFY(log.records().isEmpty());
        QCOMPARE(container.read(networkLogProvider).size(), 1);

        Logger::setRootLevel(LogLevel::Info);
        container.notifier(networkLogProvider).addLog(QStringLiteral("[Scan] heard"));
        const QList<LogRecord> records = log.records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().loggerName, QStringLiteral("Network"));
        QCOMPARE(records.first().level, LogLevel::Info);
        QCOMPARE(records.first().message, QStringLiteral("[Scan] heard"));
    }

    void clearEmptiesTheLog()
    {
        Container container;
        container.notifier(networkLogProvider).addLog(QStringLiteral("[TCP] a"));
        container.notifier(networkLogProvider).clear();
        QVERIFY(container.read(networkLogProvider).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNetworkLog)
#include "tst_network_log.moc"
