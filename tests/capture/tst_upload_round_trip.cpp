// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/routes/pre_upload_route.h"
#include "capture/routes/upload_hooks.h"
#include "capture/transfer/upload_receiver.h"
#include "capture/transfer/upload_sender.h"
#include "core/logging/network_log_notifier.h"
#include "core/records/stored_security_context.h"
#include "core/transfers/progress_notifier.h"
#include "core/transfers/send_notifier.h"
#include "net/security/tls_identity.h"
#include "support/await_task.h"
#include "support/loopback_https_server.h"
#include "support/raw_tls_client.h"
#include "support/server_test_fixture.h"
#include "support/test_files.h"
#include "support/test_identity.h"
#include "support/wait_until.h"

#include <QCoroTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Glintpane;

namespace {

// The receiver keeps the sender as "r-id" (the id the sender names), the sender keeps
// the receiver as "s-id".
FavoriteDevice savedPeer(const QString &id, const QString &fingerprint, const QString &pairId, qint64 port)
{
    return FavoriteDevice{.id = id,
                          .fingerprint = fingerprint,
                          .ip = QStringLiteral("127.0.0.1"),
                          .port = port,
                          .alias = QStringLiteral("Laptop"),
                          .deviceType = DeviceType::linux,
                          .pairId = pairId};
}

QStringList logOf(Container &container)
{
    QStringList lines;
    for (const LogEntry &entry : container.read(networkLogProvider))
        lines.append(entry.log);
    return lines;
}

} // namespace

// Two peers on loopback, each with its own container and server: the sender uploads
// to the receiver through the real routes.
class TestUploadRoundTrip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    std::unique_ptr<ServerTestFixture> m_receiver;
    std::unique_ptr<ServerTestFixture> m_sender;
    quint16 m_receiverPort = 0;
    quint16 m_senderPort = 0;
    // When set, the receiver's "upload" holds every request until it is cleared.
    bool m_holdUploads = false;
    int m_heldUploads = 0;
    int m_fileCount = 0;
    // When set, the receiver's reply to "pre-upload" leaves out the first file's token.
    bool m_dropFirstToken = false;

    static QCoro::Task<HttpResponse> offerWithoutFirstToken(std::shared_ptr<UploadReceiver> receiver,
                                                            ServerService &service, HttpRequest &request)
    {
        HttpResponse reply = co_await handlePreUpload(*receiver, service, request);
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QJsonObject tokens = body.value("files").toObject();
        tokens.erase(tokens.begin());
        body.insert("files", tokens);
        reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        co_return reply;
    }

    static QCoro::Task<HttpResponse> heldUpload(TestUploadRoundTrip *test)
    {
        ++test->m_heldUploads;
        while (test->m_holdUploads)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        co_return HttpResponse{};
    }

    Device receiverDevice(quint16 port) const
    {
        return Device{.ip = QStringLiteral("127.0.0.1"),
                      .port = port,
                      .fingerprint = TestIdentity::server().fingerprint,
                      .alias = QStringLiteral("Desk"),
                      .deviceType = DeviceType::linux};
    }

    CrossFile fileOnDisk(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(QString::number(++m_fileCount) + "-" + name.section('/', -1));
        writeTestFile(path, bytes);
        return CrossFile{.name = name, .fileType = FileType::image, .size = bytes.size(), .path = path};
    }

    UploadSender &sender() { return *m_sender->container().read(uploadSenderProvider); }
    SendNotifier &sends() { return m_sender->container().notifier(sendProvider); }

    void startBoth()
    {
        m_receiver->create({savedPeer("r-id", TestIdentity::client().fingerprint, "s-id", 0)});
        m_receiverPort = m_receiver->start();
        m_sender->create({savedPeer("s-id", TestIdentity::server().fingerprint, "r-id", m_receiverPort)});
        m_senderPort = m_sender->start();
        QVERIFY(m_receiverPort && m_senderPort);
    }

private Q_SLOTS:
    void init()
    {
        m_receiver = std::make_unique<ServerTestFixture>();
        m_receiver->extendHooks = [this](ServerHooks &hooks, Container &container) {
            const auto receiver = std::make_shared<UploadReceiver>(container);
            addUploadHooks(hooks, receiver);
            if (m_dropFirstToken)
                hooks.preUpload = [receiver](ServerService &service, RouteIdentity, HttpRequest &request) {
                    return offerWithoutFirstToken(receiver, service, request);
                };
            if (m_holdUploads)
                hooks.upload = [this](ServerService &, RouteIdentity, HttpRequest &) {
                    return heldUpload(this);
                };
        };
        m_sender = std::make_unique<ServerTestFixture>();
        m_sender->identity = &TestIdentity::client();
        m_sender->extendHooks = [](ServerHooks &hooks, Container &container) {
            addUploadHooks(hooks, std::make_shared<UploadReceiver>(container));
        };
    }

    void cleanup()
    {
        m_holdUploads = false;
        m_dropFirstToken = false;
        m_sender.reset();
        m_receiver.reset();
    }

    // Several files, two of them with the same name, one in a folder, one that tries
    // to climb out, and one whose name a gallery item already owns (its file is gone).
    void severalFilesArriveUnderSafeUniqueNames()
    {
        startBoth();
        Container &receiver = m_receiver->container();
        awaitTask(receiver.dispatch(galleryProvider, AddGalleryItemAction{createGalleryItem(
                                                         "c.png", QDateTime::currentDateTimeUtc())}));

        const QByteArray big(3 * 1024 * 1024 + 7, 'b');
        const QList<CrossFile> files{fileOnDisk("a.png", "first"), fileOnDisk("a.png", big),
                                     fileOnDisk("photos/b.png", "bee"), fileOnDisk("c.png", "sea"),
                                     fileOnDisk("../../x.png", "ex")};
        // The sender's progress per file: every value it published, in order.
        QHash<QString, QList<double>> progress;
        ProgressNotifier &senderProgress = m_sender->container().read(progressProvider);
        QStringList statusesSeen;
        connect(&senderProgress, &Listenable::changed, this, [&] {
            for (const SendingFile &file : sends().state().value("send-1").files) {
                if (const std::optional<double> value =
                        senderProgress.progress(SessionId("send-1"), FileId(file.file.id))) {
                    QList<double> &values = progress[file.file.id];
                    if (values.isEmpty() || values.last() != *value)
                        values.append(*value);
                }
            }
        });
        m_sender->container().listen(sendProvider, this, [&] {
            const SendSessionState session = sends().state().value("send-1");
            const QString status = enumName(session.status);
            if (!session.sessionId.isEmpty() && (statusesSeen.isEmpty() || statusesSeen.last() != status))
                statusesSeen.append(status);
        });

        awaitTask(sender().sendFiles(files, "r-id", "send-1", receiverDevice(m_receiverPort)));

        QCOMPARE(statusesSeen, QStringList({"waiting", "sending"}));
        QVERIFY(!sends().state().contains("send-1")); // a success is removed
        QCOMPARE(progress.size(), 5);
        for (const QList<double> &values : std::as_const(progress)) {
            QCOMPARE(values.last(), 1.0);
            QVERIFY(std::is_sorted(values.begin(), values.end()));
        }
        const QStringList senderLog = logOf(m_sender->container());
        QVERIFY(senderLog.contains("[TCP] Sending /PRE-UPLOAD to Desk, 127.0.0.1"));
        QVERIFY(senderLog.contains("[TCP] Uploading photos/b.png to Desk, 127.0.0.1"));
        QCOMPARE(senderLog.last(), "[TCP] Uploading finished successfully");

        QHash<QString, QByteArray> stored;
        for (const GalleryItem &item : receiver.read(galleryProvider)) {
            if (item.fingerprint) {
                QCOMPARE(*item.fingerprint, TestIdentity::client().fingerprint);
                QCOMPARE(item.alias, "Laptop");
                stored.insert(item.fileName,
                              readTestFile(QDir(m_receiver->galleryDirectory())
                                               .filePath(QString(item.fileName).replace('\\', '/'))));
            }
        }
        QCOMPARE(stored.size(), 5);
        QCOMPARE(stored.value("photos\\b.png"), "bee");
        QCOMPARE(stored.value("c-2.png"), "sea");
        QCOMPARE(stored.value("x.png"), "ex");
        QCOMPARE(QSet<QByteArray>({stored.value("a.png"), stored.value("a-2.png")}),
                 QSet<QByteArray>({"first", big}));

        QVERIFY(waitUntil([&] { return !m_receiver->server().state()->session; }));
        // "preview_captures" is on by default: the viewer opens on the newest of them.
        QCOMPARE(m_receiver->ui->requests,
                 QStringList({"viewer: " + TestIdentity::client().fingerprint + " 0/5"}));
    }

    // A file too large to be sent from memory streams from disk over a connection of
    // its own and arrives whole.
    void largeFileArrivesWhole()
    {
        startBoth();
        QByteArray large(20 * 1024 * 1024 + 3, '\0');
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 13 + (i >> 20));

        awaitTask(sender().sendFiles({fileOnDisk("big.png", large)}, "r-id", "big",
                                     receiverDevice(m_receiverPort)));

        QVERIFY(!sends().state().contains("big")); // a success is removed
        QCOMPARE(logOf(m_sender->container()).last(), "[TCP] Uploading finished successfully");
        QCOMPARE(readTestFile(QDir(m_receiver->galleryDirectory()).filePath("big.png")), large);
    }

    // How the receiver's answer to "pre-upload" ends the session; none of them uploads.
    void preUploadOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // the session's status, "removed" when gone
        QTest::addColumn<QString>("error");

        QTest::newRow("declined") << 403 << QByteArray(R"({"message":"No"})") << "declined"
                                  << "";
        QTest::newRow("busy") << 409 << QByteArray(R"({"message":"Blocked by another session"})")
                              << "recipientBusy"
                              << "";
        QTest::newRow("refused otherwise")
            << 401 << QByteArray(R"({"message":"Unpaired devices"})") << "finishedWithErrors"
            << "[401] Unpaired devices";
        QTest::newRow("reply that is no object") << 200 << QByteArray("[]") << "finishedWithErrors"
                                                 << "*";
        QTest::newRow("no file accepted") << 200 << QByteArray(R"({"sessionId":"r","files":{}})") << "removed"
                                          << "";
        QTest::newRow("no content") << 204 << QByteArray() << "removed"
                                    << "";
    }

    void preUploadOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, error);

        m_sender->create();
        LoopbackHttpsServer peer(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
        peer.setReply(status, body);
        awaitTask(
            sender().sendFiles({fileOnDisk("a.png", "abc")}, "r-id", "s1", receiverDevice(peer.port())));

        QCOMPARE(peer.requests().size(), 1);
        QCOMPARE(peer.requests().first().target, QByteArray("/korvel/remote/pre-upload"));
        const QJsonObject offered = QJsonDocument::fromJson(peer.requests().first().body).object();
        QCOMPARE(offered.value("pairId").toString(), "r-id");
        QCOMPARE(offered.value("files").toObject().size(), 1);

        if (outcome == "removed") {
            QVERIFY(!sends().state().contains("s1"));
            return;
        }
        const SendSessionState session = sends().state().value("s1");
        QCOMPARE(enumName(session.status), outcome);
        if (error == "*")
            QVERIFY(session.errorMessage && !session.errorMessage->isEmpty());
        else
            QCOMPARE(session.errorMessage.value_or(QString()), error);
        if (status >= 400)
            QCOMPARE(logOf(m_sender->container()).last(),
                     "[" + QString::number(status) + "] " +
                         QJsonDocument::fromJson(body)["message"].toString());
    }

    // The receiving peer ends a running upload through this device's "cancel": the
    // request ends, the file keeps its status and no error is logged.
    void receiverCancelsTheSendSession()
    {
        m_holdUploads = true;
        startBoth();
        auto send = sender().sendFiles({fileOnDisk("a.png", QByteArray(2 * 1024 * 1024, 'a'))}, "r-id", "s1",
                                       receiverDevice(m_receiverPort));
        QVERIFY(waitUntil([&] { return m_heldUploads == 1; }));
        const SendSessionState running = sends().state().value("s1");
        QCOMPARE(running.status, SessionStatus::sending);
        const QByteArray remote = running.remoteSessionId->toUtf8();

        const auto cancel = [&](const QByteArray &id) {
            RawTlsClient client;
            if (!client.connectTo(m_senderPort))
                return 0;
            client.send(rawRequest("POST", "/korvel/remote/cancel?sessionId=" + id));
            return client.readResponse().value_or(RawResponse{}).status;
        };
        QCOMPARE(cancel("s1"), 403); // the sender's own id is not the one the peer knows
        QCOMPARE(sends().state().value("s1").status, SessionStatus::sending);
        QCOMPARE(cancel(remote), 200);

        awaitTask(std::move(send));
        const SendSessionState ended = sends().state().value("s1");
        QCOMPARE(ended.status, SessionStatus::canceledByReceiver);
        QVERIFY(ended.endTime);
        QCOMPARE(ended.files.first().status, FileStatus::sending);
        const QStringList log = logOf(m_sender->container());
        QCOMPARE(log.last(), "[TCP] Uploading was canceled");
        QVERIFY(std::none_of(log.begin(), log.end(), [](const QString &line) {
            return line.startsWith("[TCP] Error while uploading");
        }));
    }

    // Files the receiver gave no token are skipped; the rest still make a success.
    void filesWithoutATokenAreSkipped()
    {
        m_dropFirstToken = true;
        startBoth();
        QStringList statuses;
        m_sender->container().listen(sendProvider, this, [&] {
            const SendSessionState session = sends().state().value("s1");
            if (session.status != SessionStatus::sending || !statuses.isEmpty())
                return;
            for (const SendingFile &file : session.files)
                statuses.append(enumName(file.status));
            statuses.sort();
        });
        awaitTask(sender().sendFiles({fileOnDisk("a.png", "abc"), fileOnDisk("b.png", "bcd")}, "r-id", "s1",
                                     receiverDevice(m_receiverPort)));

        QCOMPARE(statuses, QStringList({"queue", "skipped"}));
        QVERIFY(!sends().state().contains("s1"));
        const QStringList log = logOf(m_sender->container());
        QCOMPARE(log.filter("[TCP] Uploading ").filter(" to Desk").size(), 1);
        QCOMPARE(log.last(), "[TCP] Uploading finished successfully");
        QCOMPARE(m_receiver->container().read(galleryProvider).size(), 1);
    }

    void failedUploadsEndTheSessionWithErrors()
    {
        startBoth();
        CrossFile missing = fileOnDisk("gone.png", "x");
        QFile::remove(*missing.path);
        awaitTask(sender().sendFiles({fileOnDisk("a.png", "abc"), missing}, "r-id", "s1",
                                     receiverDevice(m_receiverPort)));

        const SendSessionState session = sends().state().value("s1");
        QCOMPARE(session.status, SessionStatus::finishedWithErrors);
        QVERIFY(session.startTime && session.endTime);
        QStringList statuses;
        for (const SendingFile &file : session.files)
            statuses.append(file.file.fileName + " " + enumName(file.status));
        statuses.sort();
        QCOMPARE(statuses, QStringList({"a.png finished", "gone.png failed"}));
        QCOMPARE(logOf(m_sender->container()).last(), "[TCP] Uploading finished with errors");
    }
};

QTEST_GUILESS_MAIN(TestUploadRoundTrip)
#include "tst_upload_round_trip.moc"
