#include "support/netns_hosts.h"
#include "support/peer_instance.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The whole application, composed as the program composes itself in a host of its
// own, dies at random instants while it imports 200 files, while it serves a paired
// device's captures and keeps them, and while it receives a capture it asked a paired
// computer for: killed outright (kill -9) or told to end as a
// logout does (SIGTERM, which it takes as a quit). After every restart each file in its
// Gallery folder is listed and whole, each item has its file, and no item listed
// before is gone. The instants come from a seed that is printed (GLINTPANE_KILL_SEED
// runs the same instants again).

namespace {

constexpr int kRounds = 20;
constexpr int kFiles = 200;
constexpr int kWaitMs = 60000;
const QString kApp = QStringLiteral("10.83.0.1");
// The other device: the requester of the served captures, the captured computer of
// the received ones.
const QString kOther = QStringLiteral("10.83.0.2");
const QString kPort = QStringLiteral("41283");

// Turns a setting of a stopped instance on in its store.
void setStoredFlag(const QString &data, const QString &key)
{
    QDirIterator files(data, {QStringLiteral("settings.json")}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(files.hasNext());
    QFile file(files.next());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    settings.insert(key, true);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(QJsonDocument(settings).toJson()) > 0);
}

QString galleryFolder(const QString &data)
{
    QDirIterator folders(data, {QStringLiteral("Gallery")}, QDir::Dirs, QDirIterator::Subdirectories);
    return folders.hasNext() ? folders.next() : QString();
}

// What the store and the Gallery folder hold, and every way in which they disagree.
struct GallerySeen
{
    QSet<QString> ids;
    QStringList problems;
};

class GalleryLook
{
public:
    explicit GalleryLook(QString data) : m_data(std::move(data)) {}

    GallerySeen look()
    {
        GallerySeen seen;
        QSet<QString> listed;
        for (const QJsonValue &entry :
             storedSettings(m_data).value(QStringLiteral("gallery_items")).toArray()) {
            const QJsonObject item = QJsonDocument::fromJson(entry.toString().toUtf8()).object();
            seen.ids.insert(item.value(QStringLiteral("id")).toString());
            listed.insert(item.value(QStringLiteral("fileName")).toString());
        }
        const QString folder = galleryFolder(m_data);
        QSet<QString> present;
        if (!folder.isEmpty()) {
            QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                const QString name = QDir(folder).relativeFilePath(path);
                present.insert(name);
                if (!listed.contains(name))
                    seen.problems.append(QStringLiteral("not listed: ") + name);
                if (!isWhole(path))
                    seen.problems.append(QStringLiteral("not whole: ") + name);
            }
        }
        for (const QString &name : listed) {
            if (!present.contains(name))
                seen.problems.append(QStringLiteral("no file: ") + name);
        }
        return seen;
    }

private:
    // A file decoded once is not decoded again while its size and time stay.
    bool isWhole(const QString &path)
    {
        const QFileInfo info(path);
        const QString key =
            QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
        if (m_whole.value(path) == key)
            return true;
        if (QImage(path).isNull())
            return false;
        m_whole.insert(path, key);
        return true;
    }

    QString m_data;
    QHash<QString, QString> m_whole;
};

// Noise, so that each file is about as large as its pixels and the copies take a while.
void writeSources(const QString &folder)
{
    QRandomGenerator random(7);
    QImage image(96, 96, QImage::Format_RGB32);
    for (int n = 0; n < kFiles; ++n) {
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = random.generate() | 0xff000000u;
        }
        QVERIFY(image.save(QStringLiteral("%1/photo-%2.png").arg(folder).arg(n, 3, 10, QLatin1Char('0'))));
    }
}

} // namespace

class TstGalleryKillNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    // Ends the instance in its host by its process id there.
    void signal(const QString &pid, const char *name)
    {
        NetnsProcess kill(m_hosts, 1, QStringLiteral("/bin/kill"), {QStringLiteral("-s"), name, pid});
        QCOMPARE(kill.waitForExit(kWaitMs), 0);
    }

    // Runs a command on an instance and waits for its answer.
    static bool run(NetnsProcess &side, const QString &command)
    {
        side.send(command);
        return side.waitFor(QStringLiteral("DONE ") + command, kWaitMs);
    }

    // Starts the application on `data` again and again: each start its Gallery is
    // checked, then `work` is begun and the application dies at a random instant of it
    // (the first round lets it run to its end, which `finished` waits for, and so times
    // it).
    void dieAtRandomInstants(const QString &data, const std::function<void(NetnsProcess &)> &work,
                             const std::function<void(NetnsProcess &)> &finished,
                             const QStringList &more = {})
    {
        const QByteArray given = qgetenv("GLINTPANE_KILL_SEED");
        const quint32 seed = given.isEmpty() ? QRandomGenerator::global()->generate() : given.toUInt();
        qInfo("GLINTPANE_KILL_SEED=%u", seed);
        QRandomGenerator random(seed);
        GalleryLook gallery(data);
        QSet<QString> before;
        qint64 workMs = 0;
        for (int round = 0;; ++round) {
            NetnsProcess app(m_hosts, 1, QStringLiteral(GLINTPANE_APP_PEER),
                             QStringList{"--data", data} + more);
            const QString pid = app.takeLine(QStringLiteral("PID "), kWaitMs).section(u' ', 1);
            QVERIFY(!pid.isEmpty());
            QVERIFY(!app.takeLine(QStringLiteral("READY "), kWaitMs).isEmpty());
            const GallerySeen seen = gallery.look();
            const QString where = QStringLiteral("round %1, seed %2").arg(round).arg(seed);
            QVERIFY2(seen.problems.isEmpty(), qPrintable(where + ": " + seen.problems.join(", ")));
            QVERIFY2(seen.ids.contains(before), qPrintable(where + ": an item listed before is gone"));
            before = seen.ids;
            if (round == kRounds)
                break;

            QElapsedTimer working;
            working.start();
            work(app);
            if (round == 0) {
                finished(app);
                if (QTest::currentTestFailed())
                    return;
                workMs = std::max<qint64>(working.elapsed(), 20);
                qInfo("The work takes %lld ms", workMs);
            } else {
                // Not a wait for anything: the instant at which the application dies.
                QTest::qWait(int(random.bounded(workMs)));
            }
            const bool outright = round > 0 && random.bounded(2) == 0;
            signal(pid, outright ? "KILL" : "TERM");
            const int status = app.waitForExit(kWaitMs);
            // A logout ends the application as a quit does.
            if (!outright)
                QCOMPARE(status, 0);
        }
        QVERIFY(!before.isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.83.0"}); }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void importDiesAtAnyInstant()
    {
        QTemporaryDir sources;
        writeSources(sources.path());
        QTemporaryDir data;
        const QString import = QStringLiteral("import ") + sources.path();
        dieAtRandomInstants(
            data.path(), [&import](NetnsProcess &app) { app.send(import); },
            [](NetnsProcess &app) {
                QCOMPARE(app.takeLine(QStringLiteral("IMPORTED "), kWaitMs),
                         QStringLiteral("IMPORTED %1").arg(kFiles));
            });
    }

    // A paired device asks for a capture, and the application, which keeps the captures
    // it serves, dies while it takes, keeps or sends it.
    void servedCaptureDiesAtAnyInstant()
    {
        QTemporaryDir data;
        NetnsProcess requester(m_hosts, 2, QStringLiteral(GLINTPANE_CAPTURE_PEER),
                               {"--identity", "client", "--port", kPort, "--peer-ip", kApp, "--unpaired"});
        QVERIFY(requester.waitFor("READY " + kPort, kWaitMs));
        {
            NetnsProcess app(m_hosts, 1, QStringLiteral(GLINTPANE_APP_PEER), {"--data", data.path()});
            const QString pid = app.takeLine(QStringLiteral("PID "), kWaitMs).section(u' ', 1);
            const QStringList ready = app.takeLine(QStringLiteral("READY "), kWaitMs).split(u' ');
            QCOMPARE(ready.size(), 4);
            requester.send(QStringLiteral("pair %1 %2 %3").arg(kApp, ready[1], ready[2]));
            QVERIFY(!app.takeLine(QStringLiteral("PAIRING "), kWaitMs).isEmpty());
            app.send("approve");
            QVERIFY(requester.waitFor("DONE pair", kWaitMs));
            signal(pid, "TERM");
            QCOMPARE(app.waitForExit(kWaitMs), 0);
        }
        setStoredFlag(data.path(), QStringLiteral("save_remote_captures"));
        const QString capture = QStringLiteral("capture %1 %2 screen - 0").arg(kApp, kPort);
        dieAtRandomInstants(
            data.path(), [&](NetnsProcess &) { requester.send(capture); },
            [](NetnsProcess &app) {
                QVERIFY(!app.takeLine(QStringLiteral("GALLERY "), kWaitMs).isEmpty());
                QVERIFY(app.waitFor("LOG [TCP] Uploading finished successfully", kWaitMs));
            });
    }

    // The application captures a paired computer from its capture page and dies while
    // the picture is on its way in, is stored or is listed.
    void receivedUploadDiesAtAnyInstant()
    {
        QTemporaryDir data;
        const QStringList identity{"--identity", "client", "--port", kPort};
        NetnsProcess captured(m_hosts, 2, QStringLiteral(GLINTPANE_APP_PEER),
                              {"--identity", "server", "--port", kPort});
        QVERIFY(!captured.takeLine(QStringLiteral("READY "), kWaitMs).isEmpty());
        const QString card = QStringLiteral("deviceCard_") + kOther;
        {
            NetnsProcess app(m_hosts, 1, QStringLiteral(GLINTPANE_APP_PEER),
                             QStringList{"--data", data.path()} + identity);
            const QString pid = app.takeLine(QStringLiteral("PID "), kWaitMs).section(u' ', 1);
            QVERIFY(!app.takeLine(QStringLiteral("READY "), kWaitMs).isEmpty());
            QVERIFY(run(app, "wait " + card));
            QVERIFY(run(app, "click " + card));
            QVERIFY(run(app, "wait confirmAction"));
            QVERIFY(run(app, "click confirmAction"));
            QVERIFY(run(captured, "wait pairingApprove"));
            QVERIFY(run(captured, "click pairingApprove"));
            QVERIFY(app.waitFor("PAIRED " + kOther, kWaitMs));
            signal(pid, "TERM");
            QCOMPARE(app.waitForExit(kWaitMs), 0);
        }
        dieAtRandomInstants(
            data.path(),
            [&card](NetnsProcess &app) {
                QVERIFY(run(app, "wait " + card));
                app.send("click " + card);
            },
            [](NetnsProcess &app) { QVERIFY(!app.takeLine(QStringLiteral("GALLERY "), kWaitMs).isEmpty()); },
            identity);
    }
};

QTEST_MAIN(TstGalleryKillNetns)
#include "tst_gallery_kill_netns.moc"
