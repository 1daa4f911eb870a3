#include "support/fake_sleep_watcher.h"
#include "support/log_recorder.h"
#include "ui/desktop/sleep_event_handler.h"
#include "ui/desktop/sleep_watcher_linux.h"

#include <QCoroTimer>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace Glintpane;

using namespace std::chrono_literals;
using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)

namespace {

// logind's manager object as far as the watcher uses it. Each inhibitor handed out
// is the write end of a pipe whose read end stays here: once every copy of the write
// end is closed the read end reports a hang-up, which is how logind sees a release.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QStringList inhibitCalls;
    QList<int> readEnds;

    ~FakeLogind() override
    {
        for (const int fd : std::as_const(readEnds))
            ::close(fd);
    }

    bool released(int index) const
    {
        pollfd entry{readEnds.at(index), POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP);
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &, const QString &,
                                    const QString &mode)
    {
        inhibitCalls << what + '|' + mode;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        readEnds << fds[0];
        const QDBusUnixFileDescriptor handed(fds[1]); // holds a duplicate
        ::close(fds[1]);
        return handed;
    }

Q_SIGNALS:
    void PrepareForSleep(bool start);
    void PrepareForShutdown(bool start);
};

} // namespace

class TstDesktopSleep : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;
    QString m_address;

private Q_SLOTS:
    // A private message bus stands in for the system bus.
    void initTestCase()
    {
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY(m_bus.canReadLine());
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void handler_data()
    {
        QTest::addColumn<OptionalText>("event");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("sleep") << OptionalText("sleep") << QStringList{"announce"};
        QTest::newRow("woke_up") << OptionalText("woke_up") << QStringList{"scan"};
        // The end comes only after the announcement has finished.
        QTest::newRow("terminate_app") << OptionalText("terminate_app") << QStringList{"announce", "end"};
        QTest::newRow("letter case differs") << OptionalText("Sleep") << QStringList{};
        QTest::newRow("other text") << OptionalText("hibernate") << QStringList{};
        QTest::newRow("no text") << OptionalText() << QStringList{};
    }

    void handler()
    {
        QFETCH(OptionalText, event);
        QFETCH(QStringList, steps);
        QStringList done;
        SleepEventHandler handler(
            [&]() -> QCoro::Task<void> {
                co_await QCoro::sleepFor(5ms);
                done << "announce";
            },
            [&]() -> QCoro::Task<void> {
                done << "scan";
                co_return;
            },
            [&] { done << "end"; });
        FakeSleepWatcher watcher;
        watcher.install(handler.handler());

        if (event)
            QCoro::waitFor(watcher.deliver(*event));
        else
            QCoro::waitFor(handler.onSleepEvent(std::nullopt));
        QCOMPARE(done, steps);
    }

    void logindSleepWakeAndShutdown()
    {
        QDBusConnection logindBus = QDBusConnection::connectToBus(m_address, "logind");
        FakeLogind logind;
        QVERIFY(logindBus.registerService("org.freedesktop.login1"));
        QVERIFY(
            logindBus.registerObject("/org/freedesktop/login1", &logind,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));

        QStringList events;
        QTimer announcementSent;
        announcementSent.start(std::chrono::hours(1));
        SleepWatcherLinux watcher(QDBusConnection::connectToBus(m_address, "watcher"));
        watcher.install([&](const QString &event) -> QCoro::Task<void> {
            events << event;
            if (event == SleepWatcher::kSleep)
                co_await announcementSent;
        });
        QTRY_VERIFY(watcher.holdsInhibitor());
        QCOMPARE(logind.inhibitCalls, QStringList{"sleep:shutdown|delay"});

        // The system waits while the exit announcement is still going out.
        Q_EMIT logind.PrepareForSleep(true);
        QTRY_COMPARE(events, QStringList{"sleep"});
        QTest::qWait(50);
        QVERIFY(!logind.released(0));
        announcementSent.start(0);
        QTRY_VERIFY(logind.released(0));
        QVERIFY(!watcher.holdsInhibitor());

        // Awake again: a new inhibitor guards the next sleep.
        Q_EMIT logind.PrepareForSleep(false);
        QTRY_COMPARE(events, (QStringList{"sleep", "woke_up"}));
        QTRY_VERIFY(watcher.holdsInhibitor());
        QCOMPARE(logind.inhibitCalls.size(), 2);
        QVERIFY(!logind.released(1));

        Q_EMIT logind.PrepareForShutdown(true);
        QTRY_COMPARE(events, (QStringList{"sleep", "woke_up", "terminate_app"}));
        QTRY_VERIFY(logind.released(1));

        QDBusConnection::disconnectFromBus("logind");
        QDBusConnection::disconnectFromBus("watcher");
    }

    void busWithoutLogindIsLogged()
    {
        LogRecorder log;
        SleepWatcherLinux watcher(QDBusConnection::connectToBus(m_address, "nologind"));
        watcher.install([](const QString &) -> QCoro::Task<void> { co_return; });
        QTRY_COMPARE(log.lines("SleepWatcher").size(), 1);
        QVERIFY(log.lines("SleepWatcher")[0].startsWith("Failed to take the sleep inhibitor | "));
        QVERIFY(!watcher.holdsInhibitor());
        QDBusConnection::disconnectFromBus("nologind");
    }

    // Without a system bus the watcher still turns SIGTERM into "terminate_app".
    void noBusStillHandlesSigterm()
    {
        LogRecorder log;
        QStringList events;
        SleepWatcherLinux watcher(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"));
        watcher.install([&](const QString &event) -> QCoro::Task<void> {
            events << event;
            co_return;
        });
        const QStringList warnings = log.lines("SleepWatcher");
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].startsWith("Failed to watch sleep and wake | no system bus"));

        ::kill(::getpid(), SIGTERM);
        QTRY_COMPARE(events, QStringList{"terminate_app"});
        QDBusConnection::disconnectFromBus("nobus");
    }
};

QTEST_GUILESS_MAIN(TstDesktopSleep)
#include "tst_desktop_sleep.moc"
