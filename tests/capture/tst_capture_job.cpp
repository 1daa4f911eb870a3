// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "capture/files/capture_file_name.h"
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/job/capture_job.h"
#include "capture/platform/fake_capture_service.h"
#include "capture/platform/png_file_writer.h"
#include "capture/routes/upload_hooks.h"
#include "capture/transfer/upload_receiver.h"
#include "core/logging/network_log_notifier.h"
#include "core/records/one_answer_channel.h"
#include "core/settings/settings_notifier.h"
#include "core/transfers/send_notifier.h"
#include "net/server/server_service.h"
#include "support/await_task.h"
#include "support/server_test_fixture.h"
#include "support/small_disk.h"
#include "support/test_identity.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

using namespace Glintpane;

namespace {

const QDateTime kTime(QDate(2026, 3, 4), QTime(9, 5, 3));
const QString kFileName = QStringLiteral("Screenshot_2026-03-04_09.05.03.png");

FavoriteDevice savedPeer(const QString &id, const QString &fingerprint, const QString &pairId, qint64 port,
                         const QString &alias)
{
    return FavoriteDevice{.id = id,
                          .fingerprint = fingerprint,
                          .ip = QStringLiteral("127.0.0.1"),
                          .port = port,
                          .alias = alias,
                          .deviceType = DeviceType::linux,
                          .pairId = pairId};
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Noise, so that the PNG is about as large as its pixels (some 1 MB): the upload
// takes many blocks and reads.
QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(31);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    return image;
}

// The rows of a test run with "save_remote_captures" off and on.
void keptOrNot()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("not kept") << false;
    QTest::newRow("kept") << true;
}

} // namespace

// The requester and the captured computer on loopback: the job runs on the captured
// one, whose capture service is a fake, and sends the image back to the requester's
// real upload routes.
class TestCaptureJob : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestFixture> m_requester;
    std::unique_ptr<ServerTestFixture> m_captured;
    std::shared_ptr<FakeCaptureService> m_capture;
    std::unique_ptr<CaptureJob> m_job;
    FavoriteDevice m_requesterEntry;

    void start(qint64 requesterPort = 0)
    {
        m_requester->create({savedPeer("r-id", TestIdentity::client().fingerprint, "s-id", 0, "Laptop")});
        const quint16 port = m_requester->start();
        QVERIFY(port);
        m_requesterEntry = savedPeer("s-id", TestIdentity::server().fingerprint, "r-id",
                                     requesterPort ? requesterPort : port, "Desk");
        m_captured->create({m_requesterEntry});
        m_job = std::make_unique<CaptureJob>(m_captured->container(), m_capture, [] { return kTime; });
    }

    CaptureJobRequest request(qint64 mode = 0, std::optional<qint64> monitor = std::nullopt,
                              std::optional<bool> includeCursor = std::nullopt,
                              const QString &captureId = QStringLiteral("cap1"))
    {
        return CaptureJobRequest{QStringLiteral("127.0.0.1"),
                                 CaptureDto{.pairId = "s-id",
                                            .captureId = captureId,
                                            .captureMode = mode,
                                            .monitor = monitor,
                                            .includeCursor = includeCursor},
                                 m_requesterEntry};
    }

    QList<GalleryItem> received() { return m_requester->container().read(galleryProvider); }
    QStringList capturedLog()
    {
        QStringList lines;
        for (const LogEntry &entry : m_captured->container().read(networkLogProvider))
            lines.append(entry.log);
        return lines;
    }
    bool requesterToldOfFailure()
    {
        return waitUntil(
            [&] { return m_requester->ui->requests.contains("error: Laptop: Screen capture failed"); });
    }

private Q_SLOTS:
    void init()
    {
        m_capture = std::make_shared<FakeCaptureService>();
        m_requester = std::make_unique<ServerTestFixture>();
        m_requester->extendHooks = [](ServerHooks &hooks, Container &container) {
            addUploadHooks(hooks, std::make_shared<UploadReceiver>(container));
        };
        m_captured = std::make_unique<ServerTestFixture>();
        m_captured->identity = &TestIdentity::client();
    }

    void cleanup()
    {
        m_job.reset();
        m_captured.reset();
        m_requester.reset();
    }

    void captureArguments_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<std::optional<qint64>>("monitor");
        QTest::addColumn<std::optional<bool>>("includeCursor");
        QTest::addColumn<bool>("cursorSetting");
        QTest::addColumn<CaptureTarget>("grabbed");

        using Monitor = std::optional<qint64>;
        using Cursor = std::optional<bool>;
        QTest::newRow("window mode ignores the monitor")
            << qint64(1) << Monitor(2) << Cursor(true) << false
            << CaptureTarget{.mode = CaptureMode::window, .includeCursor = true};
        QTest::newRow("screen without monitor is the first")
            << qint64(0) << Monitor() << Cursor(false) << true << CaptureTarget{};
        QTest::newRow("the asked monitor") << qint64(0) << Monitor(1) << Cursor() << true
                                           << CaptureTarget{.monitor = 1, .includeCursor = true};
        QTest::newRow("cursor follows the setting")
            << qint64(0) << Monitor(0) << Cursor() << false << CaptureTarget{.monitor = 0};
        QTest::newRow("an unknown mode is a screen")
            << qint64(7) << Monitor(1) << Cursor(false) << false << CaptureTarget{.monitor = 1};
    }

    void captureArguments()
    {
        QFETCH(qint64, mode);
        QFETCH(std::optional<qint64>, monitor);
        QFETCH(std::optional<bool>, includeCursor);
        QFETCH(bool, cursorSetting);
        QFETCH(CaptureTarget, grabbed);

        start();
        awaitTask(m_captured->container().notifier(settingsProvider).setIncludeCursor(cursorSetting));
        awaitTask(m_job->runCaptureJob(request(mode, monitor, includeCursor)));

        QCOMPARE(m_capture->calls.size(), 1);
        const FakeCaptureService::Call call = m_capture->calls.first();
        QCOMPARE(call.target, grabbed);

        // The image reached the requester's Gallery under the sending device; the
        // captured computer keeps nothing ("save_remote_captures" is off).
        QCOMPARE(received().size(), 1);
        QCOMPARE(received().first().fileName, kFileName);
        QCOMPARE(received().first().fingerprint, TestIdentity::client().fingerprint);
        QCOMPARE(QImage(QDir(m_requester->galleryDirectory()).filePath(kFileName)),
                 FakeCaptureService::knownImage());
        QCOMPARE(filesIn(m_captured->galleryDirectory()), QStringList());
        QVERIFY(m_captured->container().read(galleryProvider).isEmpty());
    }

    // With "save_remote_captures" on, each capture stays as an item of this computer.
    // Two captures in the same second get two files, and a name that an item owns
    // (its file gone) is not reused. The requester takes one upload at a time, so the
    // second capture finds it busy and tells it so.
    void keptCapturesNeverShareAFile()
    {
        start();
        Container &captured = m_captured->container();
        awaitTask(captured.notifier(settingsProvider).setSaveRemoteCaptures(true));
        awaitTask(
            captured.dispatch(galleryProvider, AddGalleryItemAction{createGalleryItem(kFileName, kTime)}));

        auto first = m_job->runCaptureJob(request(0, 0, false, "cap1"));
        auto second = m_job->runCaptureJob(request(0, 0, false, "cap2"));
        awaitTask(std::move(first));
        awaitTask(std::move(second));

        const QStringList expected{"Screenshot_2026-03-04_09.05.03-2.png",
                                   "Screenshot_2026-03-04_09.05.03-3.png"};
        QCOMPARE(filesIn(m_captured->galleryDirectory()), expected);
        QStringList kept;
        for (const GalleryItem &item : captured.read(galleryProvider)) {
            QVERIFY(!item.fingerprint && !item.alias);
            kept.append(item.fileName);
        }
        kept.sort();
        QCOMPARE(kept, QStringList({expected.at(0), expected.at(1), kFileName}));
        QCOMPARE(received().size(), 1);
        QVERIFY(requesterToldOfFailure());
    }

    // What reaches the requester is, byte for byte, what the encoder made and what the
    // captured computer keeps; the receiver takes a body only of the announced size.
    void keptCaptureIsWhatTheRequesterGets()
    {
        start();
        m_capture->picture = noise({700, 500});
        Container &captured = m_captured->container();
        awaitTask(captured.notifier(settingsProvider).setSaveRemoteCaptures(true));
        awaitTask(m_job->runCaptureJob(request()));

        QCOMPARE(received().size(), 1);
        const QByteArray arrived = contentOf(QDir(m_requester->galleryDirectory()).filePath(kFileName));
        QCOMPARE(arrived.size(), PngFileWriter::encode(m_capture->picture).size());
        QVERIFY(arrived == PngFileWriter::encode(m_capture->picture));
        QVERIFY(arrived == contentOf(QDir(m_captured->galleryDirectory()).filePath(kFileName)));
        QCOMPARE(captured.read(galleryProvider).size(), 1);
        QVERIFY(!captured.read(sendProvider).contains("cap1"));
    }

    // The upload breaks off when the requester's disk fills up under it: the requester
    // hears of a failed capture, and neither side has a partial file. A kept capture
    // stays whole on the captured computer.
    void uploadBrokenOffIsReported_data() { keptOrNot(); }

    void uploadBrokenOffIsReported()
    {
        QFETCH(bool, keep);
        SmallDisk disk(256 * 1024, m_requester->galleryDirectory());
        GLINTPANE_MOUNT_SMALL_DISK(disk);
        start();
        m_capture->picture = noise({700, 500});
        Container &captured = m_captured->container();
        awaitTask(captured.notifier(settingsProvider).setSaveRemoteCaptures(keep));
        awaitTask(m_job->runCaptureJob(request()));

        QVERIFY(requesterToldOfFailure());
        QVERIFY(capturedLog().contains("[TCP] Sending /NOTIFY:-1 to Desk, 127.0.0.1"));
        QVERIFY(received().isEmpty());
        QCOMPARE(filesIn(m_requester->galleryDirectory()), QStringList());
        QCOMPARE(filesIn(m_captured->galleryDirectory()), keep ? QStringList{kFileName} : QStringList());
        if (keep)
            QVERIFY(contentOf(QDir(m_captured->galleryDirectory()).filePath(kFileName)) ==
                    PngFileWriter::encode(m_capture->picture));
        // The session that failed stays, without a copy of the picture.
        const SendSessionState session = captured.read(sendProvider).value("cap1");
        QCOMPARE(session.status, SessionStatus::finishedWithErrors);
        for (const SendingFile &file : session.files)
            QVERIFY(!file.bytes);
    }

    // The file is written while the picture is already on its way: when the file cannot
    // be written, the requester still gets its capture, and nothing is kept here.
    void unwritableFileIsNotKept()
    {
        start();
        const QString beside = uploadTempFolder(m_captured->galleryDirectory());
        m_capture->whileCapturing = [beside] {
            QDir(beside).removeRecursively();
            QFile blocking(beside);
            QVERIFY(blocking.open(QIODevice::WriteOnly));
        };
        Container &captured = m_captured->container();
        awaitTask(captured.notifier(settingsProvider).setSaveRemoteCaptures(true));
        awaitTask(m_job->runCaptureJob(request()));

        QCOMPARE(received().size(), 1);
        QVERIFY(captured.read(galleryProvider).isEmpty());
        QCOMPARE(filesIn(m_captured->galleryDirectory()), QStringList());
        QVERIFY(!capturedLog().contains("[TCP] Sending /NOTIFY:-1 to Desk, 127.0.0.1"));
    }

    // No name of the Gallery holds a capture before it is whole, and one that is not
    // kept never reaches the folder: a process that dies while the picture is taken or
    // sent leaves nothing there.
    void galleryHoldsNoCaptureUntilItIsWhole_data() { keptOrNot(); }

    void galleryHoldsNoCaptureUntilItIsWhole()
    {
        QFETCH(bool, keep);
        start();
        std::optional<QStringList> whileTaken;
        m_capture->whileCapturing = [&] { whileTaken = filesIn(m_captured->galleryDirectory()); };
        std::optional<QStringList> whileSent;
        Container &captured = m_captured->container();
        awaitTask(captured.notifier(settingsProvider).setSaveRemoteCaptures(keep));
        QObject watch;
        QObject::connect(&captured.notifier(sendProvider), &NotifierBase::changed, &watch, [&] {
            if (!whileSent && !captured.read(sendProvider).isEmpty() && !keep)
                whileSent = filesIn(m_captured->galleryDirectory());
        });
        awaitTask(m_job->runCaptureJob(request()));

        QCOMPARE(whileTaken, QStringList());
        if (!keep)
            QCOMPARE(whileSent, QStringList());
        QCOMPARE(received().size(), 1);
        QCOMPARE(filesIn(m_captured->galleryDirectory()), keep ? QStringList{kFileName} : QStringList());
        if (keep)
            QCOMPARE(QImage(QDir(m_captured->galleryDirectory()).filePath(kFileName)),
                     FakeCaptureService::knownImage());
        QCOMPARE(filesIn(uploadTempFolder(m_captured->galleryDirectory())), QStringList());
    }

    void failedCaptureIsReported_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("shownHere");

        QTest::newRow("capture failed") << true << QStringList{};
        QTest::newRow("no permission") << false << QStringList{"error: No screen capture permission"};
    }

    void failedCaptureIsReported()
    {
        QFETCH(bool, allowed);
        QFETCH(QStringList, shownHere);

        start();
        m_capture->succeeds = false;
        m_capture->allowed = allowed;
        m_capture->grantsAccess = allowed;
        awaitTask(m_job->runCaptureJob(request()));

        QVERIFY(requesterToldOfFailure());
        QVERIFY(capturedLog().contains("[TCP] Sending /NOTIFY:-1 to Desk, 127.0.0.1"));
        QCOMPARE(filesIn(m_captured->galleryDirectory()), QStringList()); // the reserved name is given back
        QCOMPARE(m_captured->ui->requests, shownHere);
        if (!allowed) {
            QCOMPARE(m_captured->ui->lastAction->label, "Settings");
            m_captured->ui->lastAction->onPressed();
            QCOMPARE(m_capture->prefsOpened, 1);
        }
    }

    // A Gallery folder where no file can be made (no free inode left): a capture that is
    // not kept needs none and is delivered; one that is kept is delivered all the same,
    // and not kept, with no part of it left.
    void noFreeInodeStillDelivers_data() { keptOrNot(); }

    void noFreeInodeStillDelivers()
    {
        QFETCH(bool, keep);
        SmallDisk disk(1 << 20, m_captured->galleryDirectory(), 16);
        GLINTPANE_MOUNT_SMALL_DISK(disk);
        start();
        awaitTask(m_captured->container().notifier(settingsProvider).setSaveRemoteCaptures(keep));
        disk.fillInodes();
        const QStringList filled = filesIn(m_captured->galleryDirectory());
        awaitTask(m_job->runCaptureJob(request()));

        QCOMPARE(m_capture->calls.size(), 1);
        QCOMPARE(received().size(), 1);
        QVERIFY(!capturedLog().contains("[TCP] Sending /NOTIFY:-1 to Desk, 127.0.0.1"));
        QVERIFY(m_captured->container().read(galleryProvider).isEmpty());
        QCOMPARE(filesIn(m_captured->galleryDirectory()), filled);
        QCOMPARE(filesIn(uploadTempFolder(m_captured->galleryDirectory())), QStringList());
    }

    // A capture that cannot be delivered is reported instead of dropped: a busy
    // requester hears of it by "notify"; an unreachable one cannot, which is logged.
    void undeliveredCaptureIsReported_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("requester busy") << true;
        QTest::newRow("requester unreachable") << false;
    }

    void undeliveredCaptureIsReported()
    {
        QFETCH(bool, reachable);
        if (reachable) {
            start();
            const ServerState state = *m_requester->server().state();
            const ReceiveSessionState busy{.sessionId = "other", .status = SessionStatus::sending};
            m_requester->server().service().context().update(
                [&](const auto &) { return state.copyWith({.session = busy}); });
        } else {
            start(1); // nothing listens there
        }
        awaitTask(m_job->runCaptureJob(request()));

        const QStringList log = capturedLog();
        QVERIFY(log.contains("[TCP] Sending /NOTIFY:-1 to Desk, 127.0.0.1"));
        if (reachable) {
            QVERIFY(log.contains("[409] Blocked by another session"));
            QVERIFY(requesterToldOfFailure());
        } else {
            QVERIFY(log.last().startsWith("[TCP] Error /NOTIFY Desk: "));
        }
        QCOMPARE(filesIn(m_captured->galleryDirectory()), QStringList());
        QVERIFY(received().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCaptureJob)
#include "tst_capture_job.moc"
