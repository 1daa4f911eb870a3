// A first start on a full disk: HOME and its cache folder on a tmpfs of the test's own
// with not a byte free and no cache yet. The program itself, on the test's display,
// must show its window, say that its settings cannot be saved, and go on running: the
// GL shader caches, one of which maps a file that it then cannot fill, must not kill
// it before its first frame.

#include "core/texts/text_lookup.h"
#include "support/small_disk.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

// Generous: the line comes within seconds when it comes.
constexpr int kWaitMs = 60000;

// Whether a mapped window of that title is on the display.
bool windowShown(const QString &title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    return search.waitForFinished(10000) && search.exitCode() == 0 && !search.readAll().trimmed().isEmpty();
}

} // namespace

class TstFullDiskStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnAFullDiskAndSaysSo()
    {
        SmallDisk disk(1 << 20);
        GLINTPANE_MOUNT_SMALL_DISK(disk);
        const QString home = disk.path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home));
        disk.fill();
        // Sockets only, on a disk with room.
        QTemporaryDir runtime;
        QVERIFY(
            QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "MESA_SHADER_CACHE_DIR",
                                 "MESA_SHADER_CACHE_DISABLE", "QT_DISABLE_SHADER_DISK_CACHE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(GLINTPANE_EXECUTABLE), QStringList());
        QVERIFY(app.waitForStarted());
        const auto stop = qScopeGuard([&app] {
            app.kill();
            app.waitForFinished();
        });

        const QByteArray notice =
            currentTranslations().text(QStringLiteral("errors.settingsNotSaved")).toUtf8();
        QByteArray output;
        const bool toldOrEnded = QTest::qWaitFor(
            [&] {
                output += app.readAll();
                return output.contains(notice) || app.state() == QProcess::NotRunning;
            },
            kWaitMs);
        QVERIFY2(toldOrEnded, output.right(2000).constData());
        QVERIFY2(app.state() == QProcess::Running,
                 qPrintable(QStringLiteral("ended (%1, status %2): %3")
                                .arg(app.exitStatus() == QProcess::CrashExit ? "crashed" : "exited")
                                .arg(app.exitCode())
                                .arg(QString::fromUtf8(output.right(2000)))));
        QVERIFY2(output.contains(notice), output.right(2000).constData());
        QVERIFY(windowShown(QStringLiteral("Glintpane")));
    }
};

QTEST_GUILESS_MAIN(TstFullDiskStart)
#include "tst_full_disk_start.moc"
