#include "desktop_launched_command.h"
#include "support/fake_autostart_service.h"
#include "support/log_recorder.h"
#include "ui/desktop/autostart_service_linux.h"
#include "ui/desktop/autostart_sync.h"
#include "ui/desktop/desktop_entry_exec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstDesktopAutostart : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    QByteArray m_savedConfigHome;

private Q_SLOTS:
    void init()
    {
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void cleanup()
    {
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
        QDir(m_config.path() + "/autostart").removeRecursively();
    }

    void execValue_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain path") << "/usr/bin/glintpane"
                                    << "\"/usr/bin/glintpane\" /startup";
        QTest::newRow("spaces") << "/opt/My Apps/glintpane"
                                << "\"/opt/My Apps/glintpane\" /startup";
        QTest::newRow("double quote") << "/opt/say \"hi\"/glintpane"
                                      << "\"/opt/say \\\\\"hi\\\\\"/glintpane\" /startup";
        QTest::newRow("backslash") << "/opt/a\\b/glintpane"
                                   << "\"/opt/a\\\\\\\\b/glintpane\" /startup";
        QTest::newRow("dollar") << "/opt/$HOME/glintpane"
                                << "\"/opt/\\\\$HOME/glintpane\" /startup";
        QTest::newRow("backtick") << "/opt/`id`/glintpane"
                                  << "\"/opt/\\\\`id\\\\`/glintpane\" /startup";
        QTest::newRow("percent") << "/opt/100%/glintpane"
                                 << "\"/opt/100%%/glintpane\" /startup";
        QTest::newRow("field code look-alike") << "/opt/%f/glintpane"
                                               << "\"/opt/%%f/glintpane\" /startup";
        QTest::newRow("single quote and semicolon") << "/opt/it's;x/glintpane"
                                                    << "\"/opt/it's;x/glintpane\" /startup";
        QTest::newRow("newline and tab") << "/opt/a\nb\tc/glintpane"
                                         << "\"/opt/a\\nb\\tc/glintpane\" /startup";
    }

    // The text of the entry, and what a launcher really starts from it.
    void execValue()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(desktopEntryExecValue(program, {"/startup"}), exec);

        const AutostartServiceLinux service("glintpane", "Glintpane", program);
        QCOMPARE(launchedCommand(service.entryText()), (QStringList{program, "/startup"}));
    }

    void entryFollowsTheSetting()
    {
        AutostartServiceLinux service("glintpane", "Glintpane", "/usr/bin/glintpane");
        const QString path = m_config.path() + "/autostart/glintpane.desktop";
        QCOMPARE(service.entryPath(), path);
        QVERIFY(!service.isEnabled());

        QVERIFY(service.setAutoStart(true));
        QVERIFY(service.isEnabled());
        QCOMPARE(readAll(path), QByteArray("[Desktop Entry]\nType=Application\nName=Glintpane\n"
                                           "Exec=\"/usr/bin/glintpane\" /startup\nTerminal=false\n"));

        // In line already: the entry is left as it is, not written again.
        const ino_t written = inodeOf(path);
        QVERIFY(service.setAutoStart(true));
        QCOMPARE(inodeOf(path), written);

        QVERIFY(service.setAutoStart(false));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!service.isEnabled());
        QVERIFY(service.setAutoStart(false));
        QVERIFY(service.setAutoStart(true));
        QVERIFY(QFile::exists(path));
    }

    // The program was moved: the old entry would start nothing.
    void staleEntryIsRewritten()
    {
        AutostartServiceLinux before("glintpane", "Glintpane", "/old/place/glintpane");
        QVERIFY(before.setAutoStart(true));

        AutostartServiceLinux after("glintpane", "Glintpane", "/new/place/glintpane");
        QVERIFY(!after.isEnabled());
        QVERIFY(after.setAutoStart(true));
        QVERIFY(after.isEnabled());
        QCOMPARE(launchedCommand(readAll(after.entryPath())),
                 (QStringList{"/new/place/glintpane", "/startup"}));
        // Replaced whole: no temporary file is left beside the entry.
        QCOMPARE(QDir(m_config.path() + "/autostart").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"glintpane.desktop"});
    }

    // The start-up check rewrites only an entry for another program; the desktop's own
    // "off" for this program's entry stays until the user changes the setting in the app.
    void startupCheckKeepsTheDesktopsSwitch_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("rewritten");
        const QByteArray ours = "[Desktop Entry]\nType=Application\nName=Glintpane\n"
                                "Exec=\"/usr/bin/glintpane\" /startup\nTerminal=false\n";
        QTest::newRow("hidden") << ours + "Hidden=true\n" << false;
        QTest::newRow("gnome switch off") << ours + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("other program")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=\"/old/glintpane\" /startup\n") << true;
        QTest::newRow("missing") << QByteArray() << true;
    }
    void startupCheckKeepsTheDesktopsSwitch()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, rewritten);
        AutostartServiceLinux service("glintpane", "Glintpane", "/usr/bin/glintpane");
        QVERIFY(QDir().mkpath(m_config.path() + "/autostart"));
        if (!entry.isEmpty()) {
            QFile file(service.entryPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(entry);
        }
        QVERIFY(service.syncAutoStart(true));
        QCOMPARE(service.isEnabled(), rewritten);
        if (!rewritten) {
            QCOMPARE(readAll(service.entryPath()), entry);
            // Switching it on in the app writes the entry whole again.
            QVERIFY(service.setAutoStart(true));
            QVERIFY(service.isEnabled());
        }
        QVERIFY(service.syncAutoStart(false));
        QVERIFY(!QFile::exists(service.entryPath()));
    }

    // An earlier version named the entry after the application, not after the launcher's
    // id: its entry is taken over so that the session never starts the program twice.
    void formerEntryIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("former");
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("currentAfter");
        const QByteArray ours = "[Desktop Entry]\nType=Application\nName=Glintpane\n"
                                "Exec=\"/usr/bin/glintpane\" /startup\nTerminal=false\n";
        const QByteArray off = ours + "X-GNOME-Autostart-enabled=false\n";
        const QByteArray moved = "[Desktop Entry]\nType=Application\nExec=\"/old/glintpane\" /startup\n";
        const QByteArray someoneElses = "[Desktop Entry]\nType=Application\nExec=/usr/bin/glintpane\n";
        QTest::newRow("renamed with the desktop's switch")
            << off << QByteArray() << true << QStringList{"glintpane.desktop"} << off;
        QTest::newRow("renamed and pointed at this program")
            << moved << QByteArray() << true << QStringList{"glintpane.desktop"} << ours;
        QTest::newRow("dropped beside the current one")
            << ours << off << true << QStringList{"glintpane.desktop"} << off;
        QTest::newRow("both removed when off") << ours << ours << false << QStringList{} << QByteArray();
        QTest::newRow("someone else's stays")
            << someoneElses << QByteArray() << true << QStringList{"Glintpane.desktop", "glintpane.desktop"}
            << ours;
    }
    void formerEntryIsTakenOver()
    {
        QFETCH(QByteArray, former);
        QFETCH(QByteArray, current);
        QFETCH(bool, enable);
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, currentAfter);
        const QString folder = m_config.path() + "/autostart";
        QVERIFY(QDir().mkpath(folder));
        const auto put = [](const QString &path, const QByteArray &text) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        QVERIFY(put(folder + "/Glintpane.desktop", former));
        if (!current.isEmpty())
            QVERIFY(put(folder + "/glintpane.desktop", current));

        AutostartServiceLinux service("glintpane", "Glintpane", "/usr/bin/glintpane", {"Glintpane"});
        QVERIFY(service.syncAutoStart(enable));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), entries);
        QCOMPARE(readAll(service.entryPath()), currentAfter);
        // A change in the app finds the same single entry.
        QVERIFY(service.setAutoStart(enable));
        QCOMPARE(service.isEnabled(), enable);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), entries);
    }

    void failedWriteIsReportedAsFalse()
    {
        LogRecorder log;
        AutostartServiceLinux service("glintpane", "Glintpane", "/usr/bin/glintpane");
        // A folder where the entry belongs cannot be replaced by a file.
        QVERIFY(QDir().mkpath(service.entryPath() + "/in-the-way"));

        QVERIFY(!service.setAutoStart(true));
        QVERIFY(!service.isEnabled());
        const QStringList warnings = log.lines("AutoStartHelper");
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].startsWith("Failed to save auto start entry | "));

        QVERIFY(!service.setAutoStart(false));
        QVERIFY(QFileInfo(service.entryPath()).isDir());
    }

    void configFolder_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << QByteArray("/srv/conf") << "/srv/conf/autostart/glintpane.desktop";
        QTest::newRow("empty") << QByteArray() << QDir::homePath() + "/.config/autostart/glintpane.desktop";
        QTest::newRow("relative is ignored")
            << QByteArray("conf") << QDir::homePath() + "/.config/autostart/glintpane.desktop";
    }

    void configFolder()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        qputenv("XDG_CONFIG_HOME", configHome);
        QCOMPARE(AutostartServiceLinux("glintpane", "Glintpane", "/usr/bin/glintpane").entryPath(), expected);
    }

    // The setting is read when the delay has passed, not when the sync is scheduled.
    void syncAfterStartReadsTheSettingLate()
    {
        FakeAutostartService service;
        bool setting = false;
        QObject context;
        scheduleAutostartSync(
            service, [&] { return setting; }, &context, 10ms);
        setting = true;
        QVERIFY(service.requests.isEmpty());
        QTRY_COMPARE(service.requests, QList<bool>{true});

        auto gone = std::make_unique<QObject>();
        scheduleAutostartSync(
            service, [&] { return setting; }, gone.get(), 1ms);
        gone.reset();
        QTest::qWait(20);
        QCOMPARE(service.requests, QList<bool>{true});
    }
};

QTEST_GUILESS_MAIN(TstDesktopAutostart)
#include "tst_desktop_autostart.moc"
