// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/routes/upload_hooks.h"
#include "capture/transfer/upload_receiver.h"
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/records/one_answer_channel.h"
#include "core/settings/settings_notifier.h"
#include "core/texts/text_lookup.h"
#include "core/transfers/progress_notifier.h"
#include "net/server/server_service.h"
#include "support/await_task.h"
#include "support/raw_tls_client.h"
#include "support/saved_laptop.h"
#include "support/server_test_fixture.h"
#include "support/small_disk.h"
#include "support/test_files.h"
#include "support/test_identity.h"
#include "support/wait_until.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Glintpane;

namespace {

const QString kOtherFingerprint = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString kSessionId = QStringLiteral("5e55105e55105e55105e55105e55105e");
const QString kToken = QStringLiteral("70c3e070c3e070c3e070c3e070c3e070");

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject fileJson(const QString &id, const QString &name, qint64 size, const QString &type = "image/png")
{
    return {{"id", id}, {"fileName", name}, {"size", size}, {"fileType", type}};
}

QByteArray offer(const QString &pairId, const QList<QJsonObject> &files)
{
    QJsonObject map;
    for (const QJsonObject &file : files)
        map.insert(file.value("id").toString(), file);
    return json({{"pairId", pairId}, {"files", map}});
}

QByteArray message(const QString &text, const QString &code = {})
{
    // The error body keeps "message" before "code", which QJsonObject would sort.
    const QByteArray quoted = json({{"message", text}});
    if (code.isEmpty())
        return quoted;
    return quoted.chopped(1) + ",\"code\":\"" + code.toUtf8() + "\"}";
}

enum class Identity { client, server };
enum class SessionSetup { none, waiting, sending, sendingFromElsewhere, waitingFromElsewhere };

} // namespace

Q_DECLARE_METATYPE(Identity)
Q_DECLARE_METATYPE(SessionSetup)

class TestUploadReceiver : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestFixture> m_fixture;
    std::shared_ptr<UploadReceiver> m_receiver;
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(5)};
    quint16 m_port = 0;

    ServerService &service() { return m_fixture->server().service(); }
    Container &container() { return m_fixture->container(); }
    std::optional<ReceiveSessionState> session() { return m_fixture->server().state()->session; }
    QString gallery() { return m_fixture->galleryDirectory(); }

    RawResponse request(const QByteArray &raw, Identity identity = Identity::client)
    {
        RawTlsClient client(identity == Identity::client ? &TestIdentity::client() : &TestIdentity::server());
        if (!client.connectTo(m_port))
            return {};
        client.send(raw);
        return client.readResponse().value_or(RawResponse{});
    }

    RawResponse preUpload(const QByteArray &body, Identity identity = Identity::client)
    {
        return request(rawRequest("POST", "/korvel/remote/pre-upload", body), identity);
    }

    static QByteArray uploadPath(const QString &sessionId, const QString &fileId, const QString &token)
    {
        return ("/korvel/remote/upload?sessionId=" + sessionId + "&fileId=" + fileId + "&token=" + token)
            .toUtf8();
    }

    // The offer's session id and the token of each file.
    std::pair<QString, QJsonObject> accepted(const QByteArray &body)
    {
        const RawResponse reply = preUpload(body);
        if (reply.status != 200)
            qWarning() << "pre-upload answered" << reply.status << reply.body;
        const QJsonObject object = QJsonDocument::fromJson(reply.body).object();
        return {object.value("sessionId").toString(), object.value("files").toObject()};
    }

    // A session put straight into the server state, so that a case can break any one
    // of the checks.
    void putSession(SessionSetup setup)
    {
        if (setup == SessionSetup::none)
            return;
        const bool elsewhere =
            setup == SessionSetup::sendingFromElsewhere || setup == SessionSetup::waitingFromElsewhere;
        const bool waiting = setup == SessionSetup::waiting || setup == SessionSetup::waitingFromElsewhere;
        const FileDto file{.id = "f1", .fileName = "a.png", .size = 4, .fileType = FileType::image};
        const FileDto spent{.id = "f2", .fileName = "b.png", .size = 4, .fileType = FileType::image};
        ReceiveSessionState state{
            .sessionId = kSessionId,
            .status = waiting ? SessionStatus::waiting : SessionStatus::sending,
            .sender = Device{.ip = elsewhere ? "10.1.2.3" : "127.0.0.1",
                             .fingerprint = TestIdentity::client().fingerprint,
                             .alias = "Laptop"},
            .files = {{"f1", ReceivingFile{.file = file, .token = kToken, .desiredName = "a.png"}},
                      {"f2",
                       ReceivingFile{.file = spent, .status = FileStatus::sending, .token = std::nullopt}}},
            .destinationDirectory = gallery(),
            .responseHandler = waiting ? std::make_shared<OneAnswerChannel>() : nullptr};
        const ServerState current = *m_fixture->server().state();
        service().context().update([&](const auto &) { return current.copyWith({.session = state}); });
    }

    QStringList filesInGallery()
    {
        QStringList found;
        QDirIterator files(gallery(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            found.append(QDir(gallery()).relativeFilePath(files.next()));
        found.sort();
        return found;
    }

    QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    int upload(const QString &sessionId, const QJsonObject &tokens, const QString &fileId,
               const QByteArray &body, QByteArray *reply = nullptr)
    {
        const RawResponse answer =
            request(rawRequest("POST", uploadPath(sessionId, fileId, tokens.value(fileId).toString()), body));
        if (reply)
            *reply = answer.body;
        return answer.status;
    }

    QStringList networkLog()
    {
        QStringList lines;
        for (const LogEntry &entry : container().read(networkLogProvider))
            lines.append(entry.log);
        return lines;
    }

    void settle()
    {
        // The end of a session runs as an event of its own after the reply.
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }

    void startFixture()
    {
        m_fixture->extendHooks = [this](ServerHooks &hooks, Container &container) {
            m_receiver = std::make_shared<UploadReceiver>(
                container, UploadReceiver::Options{.clock = [this] { return m_now; }});
            addUploadHooks(hooks, m_receiver);
        };
        const QString client = TestIdentity::client().fingerprint;
        m_fixture->create({savedLaptop("paired", client, "their-1"),
                           savedLaptop("unpaired", client, std::nullopt),
                           savedLaptop("foreign", kOtherFingerprint, "their-3"),
                           savedLaptop("desk", TestIdentity::server().fingerprint, "their-4")});
        m_port = m_fixture->start();
        QVERIFY(m_port);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServerTestFixture>();
        startFixture();
    }

    void cleanup()
    {
        m_fixture.reset();
        m_receiver.reset();
    }

    // Each case fails the check it names and every later one, so the reply proves
    // which check runs first.
    void preUploadRefusals_data()
    {
        QTest::addColumn<bool>("limiterSpent");
        QTest::addColumn<SessionSetup>("setup");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Identity>("identity");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const QByteArray good = offer("paired", {fileJson("f1", "a.png", 4)});
        const QByteArray tooLarge = QByteArray(65'537, '[');
        QTest::newRow("rate limit before a busy session")
            << true << SessionSetup::sending << good << Identity::client << 429 << "Too many requests";
        QTest::newRow("busy session before the body")
            << false << SessionSetup::sending << tooLarge << Identity::client << 409
            << "Blocked by another session";
        QTest::newRow("a waiting session blocks too")
            << false << SessionSetup::waiting << good << Identity::client << 409
            << "Blocked by another session";
        QTest::newRow("size before form")
            << false << SessionSetup::none << tooLarge << Identity::client << 413 << "Request body too large";
        QTest::newRow("form before pairing") << false << SessionSetup::none << QByteArray("[]")
                                             << Identity::server << 400 << "Request body malformed";
        QTest::newRow("a file without its name")
            << false << SessionSetup::none
            << json({{"pairId", "paired"},
                     {"files", QJsonObject{{"f1", QJsonObject{{"id", "f1"}, {"size", 4}}}}}})
            << Identity::client << 400 << "Request body malformed";
        QTest::newRow("pairing before the file count") << false << SessionSetup::none << offer("nobody", {})
                                                       << Identity::client << 401 << "Unpaired devices";
        QTest::newRow("saved but not paired")
            << false << SessionSetup::none << offer("unpaired", {fileJson("f1", "a.png", 4)})
            << Identity::client << 401 << "Unpaired devices";
        QTest::newRow("pairing id of another device's certificate")
            << false << SessionSetup::none << good << Identity::server << 401 << "Unpaired devices";
        QTest::newRow("no file") << false << SessionSetup::none << offer("paired", {}) << Identity::client
                                 << 400 << "Request must contain at least one file";
    }

    void preUploadRefusals()
    {
        QFETCH(bool, limiterSpent);
        QFETCH(SessionSetup, setup);
        QFETCH(QByteArray, body);
        QFETCH(Identity, identity);
        QFETCH(int, status);
        QFETCH(QString, message);

        if (limiterSpent) {
            while (service().limiters().captureAndUpload.allowRequest(QStringLiteral("127.0.0.1"))) {
            }
        }
        putSession(setup);
        const std::optional<ReceiveSessionState> before = session();

        const RawResponse reply = preUpload(body, identity);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, ::message(message));
        QCOMPARE(session(), before); // a refusal leaves no session behind, nor changes one
    }

    void preUploadAcceptsEveryOfferedFile()
    {
        const auto [sessionId, tokens] =
            accepted(offer("paired", {fileJson("f1", "a.png", 4), fileJson("f2", "photos/b.png", 5)}));
        QCOMPARE(sessionId.size(), 32);
        QCOMPARE(tokens.keys(), QStringList({"f1", "f2"}));
        QVERIFY(tokens.value("f1").toString() != tokens.value("f2").toString());

        const ReceiveSessionState state = *session();
        QCOMPARE(state.sessionId, sessionId);
        QCOMPARE(state.status, SessionStatus::sending);
        QCOMPARE(state.sender.ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(state.sender.fingerprint, TestIdentity::client().fingerprint);
        QCOMPARE(state.files.value("f2").desiredName, QStringLiteral("photos/b.png"));
        QCOMPARE(state.files.value("f2").token, tokens.value("f2").toString());
        QVERIFY(!state.responseHandler);
        QCOMPARE(m_receiver->watchdog().watchedSession(), sessionId);
        QVERIFY(
            networkLog().contains("[TCP] Confirming upload from Laptop, 127.0.0.1 of a.png, photos/b.png"));

        QCOMPARE(preUpload(offer("paired", {fileJson("f3", "c.png", 1)})).status, 409);
    }

    void uploadRefusals_data()
    {
        QTest::addColumn<SessionSetup>("setup");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        const QString invalid = "SESSION_INVALID";
        QTest::newRow("parameters before the session")
            << SessionSetup::none << QByteArray("/korvel/remote/upload?sessionId=a&fileId=b") << 400
            << message("Missing parameters", "BAD_REQUEST");
        QTest::newRow("no session") << SessionSetup::none << uploadPath(kSessionId, "f1", kToken) << 409
                                    << message("No session", invalid);
        QTest::newRow("address before state")
            << SessionSetup::waitingFromElsewhere << uploadPath("other", "f1", "wrong") << 403
            << message("Invalid IP address: 127.0.0.1", invalid);
        QTest::newRow("state before session id")
            << SessionSetup::waiting << uploadPath("other", "f1", "wrong") << 409
            << message("Recipient is in wrong state", invalid);
        QTest::newRow("session id before token")
            << SessionSetup::sending << uploadPath("other", "f1", "wrong") << 403
            << message("Invalid session id", invalid);
        QTest::newRow("wrong token") << SessionSetup::sending << uploadPath(kSessionId, "f1", "wrong") << 403
                                     << message("Invalid token", "TOKEN_INVALID");
        QTest::newRow("token spent by a started upload")
            << SessionSetup::sending << uploadPath(kSessionId, "f2", "") << 403
            << message("Invalid token", "TOKEN_INVALID");
        QTest::newRow("unknown file") << SessionSetup::sending << uploadPath(kSessionId, "f9", kToken) << 403
                                      << message("Invalid token", "TOKEN_INVALID");
    }

    void uploadRefusals()
    {
        QFETCH(SessionSetup, setup);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        putSession(setup);
        const std::optional<ReceiveSessionState> before = session();
        const RawResponse reply = request(rawRequest("POST", path, "abcd"));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        QCOMPARE(session(), before);
        QCOMPARE(filesInGallery(), QStringList());
    }

    // A body that differs from the announced size by one byte either way is refused
    // and leaves nothing in the Gallery folder.
    void sizeMismatch_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("one byte short") << QByteArray(9, 'x');
        QTest::newRow("one byte long") << QByteArray(11, 'x');
    }

    void sizeMismatch()
    {
        QFETCH(QByteArray, body);
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", 10)}));
        const RawResponse reply =
            request(rawRequest("POST", uploadPath(sessionId, "f1", tokens.value("f1").toString()), body));
        QCOMPARE(reply.status, 500);
        const QString expected = "Size mismatch: expected 10, got " + QString::number(body.size());
        QCOMPARE(reply.body, message(expected, "SIZE_MISMATCH"));
        QCOMPARE(filesInGallery(), QStringList());
        QVERIFY(container().read(galleryProvider).isEmpty());
        QVERIFY(networkLog().contains("[TCP] Failed to save file a.png: " + expected));

        // The one file failed, so the session ended with errors and was closed; it
        // stored nothing, so nothing is shown.
        settle();
        QVERIFY(!session());
        QCOMPARE(m_fixture->ui->requests, QStringList());
    }

    // Bytes beyond the announced size never reach the disk; they are only counted.
    void overlongBodyIsNeverWritten()
    {
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", 10)}));
        const qint64 sent = 10 + 3 * 1024 * 1024;
        RawTlsClient client;
        QVERIFY(client.connectTo(m_port));
        client.send("POST " + uploadPath(sessionId, "f1", tokens.value("f1").toString()) +
                    " HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: " + QByteArray::number(sent) +
                    "\r\n\r\n");
        client.stream(QByteArray(2 * 1024 * 1024 + 10, 'x'));
        QVERIFY(waitUntil([&] { return client.unsentBytes() == 0; }));
        QTest::qWait(400); // past the writer's 250 ms gathering, so anything gathered is written
        qint64 largest = 0;
        const QString unfinished = uploadTempFolder(gallery());
        for (const QString &name : filesIn(unfinished))
            largest = std::max(largest, QFileInfo(QDir(unfinished).filePath(name)).size());
        QVERIFY2(largest <= 10, qPrintable(QString::number(largest)));

        client.stream(QByteArray(1024 * 1024, 'x'));
        const std::optional<RawResponse> reply = client.readResponse(10000);
        QVERIFY(reply);
        QCOMPARE(reply->status, 500);
        QCOMPARE(reply->body,
                 message("Size mismatch: expected 10, got " + QString::number(sent), "SIZE_MISMATCH"));
        QCOMPARE(filesInGallery(), QStringList());
    }

    // A failure after the file reached its destination (here: the gallery list cannot
    // be stored) removes the file again and ends the session, so that the next offer
    // is accepted.
    void failureAfterTheMoveLeavesNothing()
    {
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", 4)}));
        QVERIFY(QFile::remove(m_fixture->storePath()));
        QVERIFY(QDir().mkdir(m_fixture->storePath()));

        const RawResponse reply =
            request(rawRequest("POST", uploadPath(sessionId, "f1", tokens.value("f1").toString()), "abcd"));
        QCOMPARE(reply.status, 500);
        QCOMPARE(QJsonDocument::fromJson(reply.body).object().value("code").toString(), "WRITE_FAILED");
        QCOMPARE(filesInGallery(), QStringList());
        settle();
        QVERIFY(!session());
        QCOMPARE(preUpload(offer("paired", {fileJson("f2", "b.png", 4)})).status, 200);
    }

    // A full disk however the write meets it (no room for the first page, room for only
    // part of the body, no free inode, or only at the store write): the peer hears it in
    // words, the store is untouched, no file is left, and the receiving user is told once
    // for the session, though both its files fail.
    void fullDisk_data()
    {
        QTest::addColumn<qint64>("spare");
        QTest::addColumn<int>("bodyBytes");
        QTest::addColumn<bool>("noInode");
        QTest::newRow("while the file is written") << qint64(0) << 4 << false;
        QTest::newRow("a short write") << qint64(8192) << 20'000 << false;
        QTest::newRow("no free inode") << qint64(-1) << 4 << true;
        QTest::newRow("at the store write") << qint64(4096) << 4 << false;
    }

    void fullDisk()
    {
        QFETCH(qint64, spare);
        QFETCH(int, bodyBytes);
        QFETCH(bool, noInode);
        m_fixture = std::make_unique<ServerTestFixture>();
        // Gone before the fixture, which can then remove the folder it was mounted on.
        auto disk = std::make_unique<SmallDisk>(1 << 20, QFileInfo(m_fixture->storePath()).absolutePath(),
                                                noInode ? 64 : 0);
        GLINTPANE_MOUNT_SMALL_DISK(*disk);
        startFixture();
        QVERIFY(QDir().mkpath(gallery()));
        const auto [sessionId, tokens] = accepted(
            offer("paired", {fileJson("f1", "a.png", bodyBytes), fileJson("f2", "b.png", bodyBytes)}));
        const QByteArray storeBefore = readTestFile(m_fixture->storePath());

        if (noInode) {
            disk->fillInodes();
        } else {
            disk->fill();
            disk->freeUp(spare);
        }
        for (const QString &file : {"f1", "f2"}) {
            QByteArray reply;
            QCOMPARE(upload(sessionId, tokens, file, QByteArray(bodyBytes, 'x'), &reply), 500);
            QCOMPARE(reply, message("Not enough space", "WRITE_FAILED"));
        }
        QCOMPARE(readTestFile(m_fixture->storePath()), storeBefore);
        QCOMPARE(filesInGallery(), QStringList());
        QCOMPARE(filesIn(uploadTempFolder(gallery())), QStringList());
        QVERIFY(container().read(galleryProvider).isEmpty());
        QCOMPARE(m_fixture->ui->requests,
                 QStringList{"error: " + currentTranslations().text("errors.notEnoughSpace")});
        settle();
        QVERIFY(!session());
        disk.reset();
        m_fixture.reset();
    }

    // A destination that cannot be had (a sub-folder that is a symbolic link or a file,
    // a name too long to be stored) is refused in words before a byte is written; the
    // file fails, and the session ends with its last file instead of blocking every
    // other peer until the watchdog. A file beside it is still received.
    void blockedDestination_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withAnother");
        QTest::addColumn<QString>("refusal");

        const QString tooLong = QString(252, 'n') + ".png";
        QTest::newRow("sub-folder is a symbolic link")
            << "link"
            << "photos/a.png" << false << "Folder is a symbolic link: photos";
        QTest::newRow("sub-folder is a file") << "file"
                                              << "photos/a.png" << false << "Not a folder: photos";
        QTest::newRow("deeper sub-folder is a file, beside a good file")
            << "file"
            << "photos/x/a.png" << true << "Not a folder: photos";
        QTest::newRow("name of 256 bytes") << "" << tooLong << false << "File name too long: " + tooLong;
    }

    void blockedDestination()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, name);
        QFETCH(bool, withAnother);
        QFETCH(QString, refusal);

        QTemporaryDir outside;
        QVERIFY(QDir().mkpath(gallery()));
        const QString photos = QDir(gallery()).filePath("photos");
        if (blocker == "link")
            QVERIFY(QFile::link(outside.path(), photos));
        else if (blocker == "file")
            writeTestFile(photos, "not a folder");
        QList<QJsonObject> files{fileJson("f1", name, 4)};
        if (withAnother)
            files.append(fileJson("f2", "b.png", 4));
        const auto [sessionId, tokens] = accepted(offer("paired", files));

        QByteArray reply;
        QCOMPARE(upload(sessionId, tokens, "f1", "abcd", &reply), 500);
        QCOMPARE(reply, message(refusal, "WRITE_FAILED"));
        QVERIFY(networkLog().contains("[TCP] Failed to save file " + name + ": " + refusal));
        QCOMPARE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        if (withAnother) {
            // The peer can go on with its other file.
            QVERIFY(session());
            QCOMPARE(session()->files.value("f1").status, FileStatus::failed);
            QCOMPARE(upload(sessionId, tokens, "f2", "efgh"), 200);
        }
        settle();
        QVERIFY(!session());
        QCOMPARE(container().read(galleryProvider).size(), withAnother ? 1 : 0);

        // Another peer's offer arrives at once and is taken.
        QCOMPARE(preUpload(offer("desk", {fileJson("f3", "c.png", 4)}), Identity::server).status, 200);
    }

    // Names are judged by their own length: a name of 250 bytes is saved as it is.
    void longNameIsSaved()
    {
        const QString name = QString(246, 'n') + ".png";
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", name, 4)}));
        QCOMPARE(upload(sessionId, tokens, "f1", "abcd"), 200);
        QCOMPARE(filesInGallery(), QStringList{name});
        QCOMPARE(container().read(galleryProvider).first().fileName, name);
    }

    // A received file named like an unfinished upload is the peer's file like any
    // other: the clean-up at the next start leaves it and its item alone, and takes only
    // what an upload left unfinished.
    void receivedFileLikeATemporaryOneSurvivesARestart()
    {
        const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString name = ".x.png." + hex + "." + hex + ".uploading";
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", name, 4)}));
        QCOMPARE(upload(sessionId, tokens, "f1", "abcd"), 200);
        const QString leftOver = QDir(uploadTempFolder(gallery())).filePath(hex + "." + hex + ".uploading");
        writeTestFile(leftOver, "unfinished");

        QCOMPARE(removeStaleUploadFiles(uploadTempFolder(gallery())), 1);
        QCOMPARE(filesInGallery(), QStringList{name});
        QCOMPARE(readTestFile(QDir(gallery()).filePath(name)), QByteArray("abcd"));
        QCOMPARE(container().read(galleryProvider).first().fileName, name);
        QVERIFY(!QFileInfo::exists(leftOver));
    }

    // A file that appears at the reserved destination while the upload runs is never
    // replaced, nor removed by the failed upload.
    void finishedUploadNeverReplacesAFile()
    {
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", 6)}));
        RawTlsClient upload;
        QVERIFY(upload.connectTo(m_port));
        upload.send("POST " + uploadPath(sessionId, "f1", tokens.value("f1").toString()) +
                    " HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: 6\r\n\r\nabc");
        QVERIFY(waitUntil([&] { return filesIn(uploadTempFolder(gallery())).size() == 1; }));
        const QString destination = QDir(gallery()).filePath("a.png");
        writeTestFile(destination, "theirs");

        upload.send("def");
        const std::optional<RawResponse> reply = upload.readResponse();
        QVERIFY(reply);
        QCOMPARE(reply->status, 500);
        // The peer learns the file's name, never the local folder.
        QCOMPARE(reply->body, message("Destination already exists: a.png", "WRITE_FAILED"));
        QCOMPARE(filesInGallery(), QStringList({"a.png"}));
        QCOMPARE(readTestFile(destination), QByteArray("theirs"));
        QVERIFY(container().read(galleryProvider).isEmpty());
    }

    void cancel_data()
    {
        QTest::addColumn<SessionSetup>("setup");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sessionRemains");

        QTest::newRow("waiting, without an id") << SessionSetup::waiting << QByteArray() << 200 << false;
        QTest::newRow("sending, without an id") << SessionSetup::sending << QByteArray() << 403 << true;
        QTest::newRow("sending, another id")
            << SessionSetup::sending << QByteArray("?sessionId=other") << 403 << true;
        QTest::newRow("sending, its id")
            << SessionSetup::sending << ("?sessionId=" + kSessionId.toUtf8()) << 200 << false;
        QTest::newRow("from another address")
            << SessionSetup::sendingFromElsewhere << ("?sessionId=" + kSessionId.toUtf8()) << 403 << true;
        QTest::newRow("nothing to cancel")
            << SessionSetup::none << QByteArray("?sessionId=other") << 403 << false;
    }

    void cancel()
    {
        QFETCH(SessionSetup, setup);
        QFETCH(QByteArray, query);
        QFETCH(int, status);
        QFETCH(bool, sessionRemains);

        putSession(setup);
        container().read(progressProvider).setProgress(SessionId(kSessionId), FileId("f1"), 0.5);
        const RawResponse reply = request(rawRequest("POST", "/korvel/remote/cancel" + query));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, status == 200 ? QByteArray("{}") : message("No permission"));
        QCOMPARE(session().has_value(), sessionRemains);
        QCOMPARE(container().read(progressProvider).progress(SessionId(kSessionId), FileId("f1")).has_value(),
                 sessionRemains || setup == SessionSetup::none);
        QVERIFY(networkLog().contains("[TCP] Received /CANCEL from 127.0.0.1"));
    }

    // The upload that is being written when its session is cancelled fails at its next
    // chunk, and its temporary file goes.
    void cancelDuringWrite()
    {
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", 2'000'000)}));
        RawTlsClient upload;
        QVERIFY(upload.connectTo(m_port));
        upload.send("POST " + uploadPath(sessionId, "f1", tokens.value("f1").toString()) +
                    " HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: 2000000\r\n\r\n");
        upload.stream(QByteArray(1'500'000, 'x'));
        // The unfinished file lies apart from the Gallery's own files.
        const QString unfinished = uploadTempFolder(gallery());
        QVERIFY(waitUntil([&] { return filesIn(unfinished).size() == 1; }));
        QVERIFY(filesIn(unfinished).first().endsWith(".uploading"));
        QCOMPARE(filesInGallery(), QStringList());

        const RawResponse cancelled =
            request(rawRequest("POST", "/korvel/remote/cancel?sessionId=" + sessionId.toUtf8()));
        QCOMPARE(cancelled.status, 200);
        upload.stream(QByteArray(500'000, 'x'));
        const std::optional<RawResponse> reply = upload.readResponse(10000);
        QVERIFY(reply);
        QCOMPARE(reply->status, 500);
        QCOMPARE(reply->body, message("Server is in invalid state", "SESSION_INVALID"));
        QCOMPARE(filesInGallery(), QStringList());
        QCOMPARE(filesIn(unfinished), QStringList());
        QVERIFY(!session());
    }

    void watchdogClosesAnIdleSession()
    {
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", 4)}));
        container().read(progressProvider).setProgress(SessionId(sessionId), FileId("f1"), 0.25);
        QVERIFY(m_receiver->watchdog().isTicking());

        m_now += std::chrono::seconds(119);
        m_receiver->watchdog().tick();
        settle();
        QVERIFY(session());

        m_now += std::chrono::seconds(1);
        m_receiver->watchdog().tick();
        QVERIFY(waitUntil([&] { return !session(); }));
        QVERIFY(!m_receiver->watchdog().isTicking());
        QVERIFY(!container().read(progressProvider).progress(SessionId(sessionId), FileId("f1")));
    }

    // An upload that runs below the floor (1 KiB/s over a window of 30 s) ends its
    // session as an idle one would, though each of its bytes counts as activity; one that
    // keeps the pace keeps its session.
    void tricklingUploadEndsTheSession_data()
    {
        QTest::addColumn<int>("bytes"); // written in the 31 s the clock then moves on
        QTest::addColumn<bool>("ends");
        QTest::newRow("nothing") << 0 << true;
        QTest::newRow("a trickle") << 100 << true;
        QTest::newRow("the floor's pace") << 32 * 1024 << false;
    }

    void tricklingUploadEndsTheSession()
    {
        QFETCH(int, bytes);
        QFETCH(bool, ends);
        constexpr int kSize = 100'000;
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", kSize)}));
        RawTlsClient upload;
        QVERIFY(upload.connectTo(m_port));
        upload.send("POST " + uploadPath(sessionId, "f1", tokens.value("f1").toString()) +
                    " HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: " + QByteArray::number(kSize) +
                    "\r\n\r\n" + QByteArray(bytes, 'x'));
        QVERIFY(waitUntil([&] { return session()->files.value("f1").status == FileStatus::sending; }));
        int sent = bytes;
        if (bytes > 0) {
            // The file's writer gathers what comes within 250 ms; one more byte after that
            // writes (and counts) what it holds.
            waitUntil([] { return false; }, 300);
            upload.send("x");
            ++sent;
            QVERIFY(waitUntil([&, sessionId = sessionId] {
                return container()
                               .read(progressProvider)
                               .progress(SessionId(sessionId), FileId("f1"))
                               .value_or(0) *
                           kSize >=
                       sent;
            }));
        }

        m_now += std::chrono::seconds(31);
        m_receiver->watchdog().tick();
        settle();
        if (!ends) {
            QVERIFY(session());
            upload.stream(QByteArray(kSize - sent, 'x'));
            const std::optional<RawResponse> reply = upload.readResponse(10000);
            QVERIFY(reply);
            QCOMPARE(reply->status, 200);
            return;
        }
        QVERIFY(waitUntil([&] { return !session(); }));
        // The upload fails at its next bytes, as after a cancel, and leaves nothing.
        upload.stream(QByteArray(kSize - sent, 'x'));
        const std::optional<RawResponse> reply = upload.readResponse(10000);
        QVERIFY(reply);
        QCOMPARE(reply->status, 500);
        QCOMPARE(reply->body, message("Server is in invalid state", "SESSION_INVALID"));
        QCOMPARE(filesIn(uploadTempFolder(gallery())), QStringList());
    }

    // "upload" knows its sender from its query before it reads the body: the body is held
    // to the floor's pace, not to the short deadline of a body nobody vouches for.
    void uploadIsHeldToTheFloorNotToTheOpenDeadline()
    {
        m_fixture.reset();
        m_fixture = std::make_unique<ServerTestFixture>();
        m_fixture->options.limits.openBodyTimeout = std::chrono::milliseconds(200);
        startFixture();
        constexpr int kSteps = 20;
        constexpr int kStep = 1024;
        const auto [sessionId, tokens] = accepted(offer("paired", {fileJson("f1", "a.png", kSteps * kStep)}));
        RawTlsClient upload;
        QVERIFY(upload.connectTo(m_port));
        upload.send("POST " + uploadPath(sessionId, "f1", tokens.value("f1").toString()) +
                    " HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: " + QByteArray::number(kSteps * kStep) +
                    "\r\n\r\n");
        for (int i = 0; i < kSteps; ++i) {
            upload.send(QByteArray(kStep, 'x'));
            waitUntil([] { return false; }, 50);
        }
        const std::optional<RawResponse> reply = upload.readResponse(10000);
        QVERIFY(reply);
        QCOMPARE(reply->status, 200);
    }

    // Once every file is final the floor no longer holds: a session left open (one text
    // file with a preview) waits for the idle time alone.
    void finishedSessionKeepsOnlyTheIdleLimit()
    {
        QJsonObject note = fileJson("t1", "note.txt", 4, "text/plain");
        note.insert("preview", "abcd");
        const auto [sessionId, tokens] = accepted(offer("paired", {note}));
        QCOMPARE(upload(sessionId, tokens, "t1", "abcd"), 200);
        settle();
        m_now += std::chrono::seconds(31);
        m_receiver->watchdog().tick();
        settle();
        QVERIFY(session());
        m_now += std::chrono::seconds(90);
        m_receiver->watchdog().tick();
        QVERIFY(waitUntil([&] { return !session(); }));
    }

    // The end of a session shows the sender's images: the viewer, or a snack bar whose
    // action opens it. Trashed images and those of other devices are not among them.
    void endOfSessionShowsTheArrival_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("routesOpen");
        QTest::addColumn<bool>("onlyViewer"); // those routes are a viewer alone
        QTest::addColumn<QJsonObject>("file");
        QTest::addColumn<QStringList>("requests");

        const QString fingerprint = TestIdentity::client().fingerprint;
        const QString viewer = "viewer: " + fingerprint + " 0/2";
        const QStringList snackBar{"info: Screenshot added to Gallery"};
        const QJsonObject image = fileJson("f1", "a.png", 4);
        QTest::newRow("snack bar") << false << false << false << image << snackBar;
        QTest::newRow("viewer") << true << false << false << image << QStringList{viewer};
        // A pairing page, an editor or a dialog is open: nothing of it is closed.
        QTest::newRow("snack bar over open routes") << false << true << false << image << snackBar;
        QTest::newRow("snack bar instead of the viewer over open routes")
            << true << true << false << image << snackBar;
        // Only a viewer is open: it gives way to one on the new image.
        QTest::newRow("viewer over a viewer")
            << true << true << true << image << QStringList{"popToFirstRoute", viewer};
        QJsonObject text = fileJson("f1", "note.txt", 4, "text/plain");
        text.insert("preview", "abcd");
        QTest::newRow("a text with its preview shows nothing")
            << false << false << false << text << QStringList{};
    }

    void endOfSessionShowsTheArrival()
    {
        QFETCH(bool, preview);
        QFETCH(bool, routesOpen);
        QFETCH(bool, onlyViewer);
        QFETCH(QJsonObject, file);
        QFETCH(QStringList, requests);
        m_fixture->ui->routesOpen = routesOpen;
        m_fixture->ui->onlyViewerOpen = onlyViewer;

        const QString fingerprint = TestIdentity::client().fingerprint;
        GalleryItem trashed = createGalleryItem("old.png", QDateTime::currentDateTimeUtc(), fingerprint);
        trashed.whenDeleted = QDateTime::currentDateTimeUtc();
        for (const GalleryItem &item :
             {createGalleryItem("earlier.png", QDateTime::currentDateTimeUtc(), fingerprint), trashed,
              createGalleryItem("mine.png", QDateTime::currentDateTimeUtc())})
            awaitTask(container().dispatch(galleryProvider, AddGalleryItemAction{item}));
        awaitTask(container().notifier(settingsProvider).setPreviewCaptures(preview));

        const auto [sessionId, tokens] = accepted(offer("paired", {file}));
        QCOMPARE(
            request(rawRequest("POST", uploadPath(sessionId, "f1", tokens.value("f1").toString()), "abcd"))
                .status,
            200);
        settle();
        QCOMPARE(m_fixture->ui->requests, requests);
        if (requests.isEmpty()) {
            QVERIFY(session()); // left for the watchdog
            return;
        }
        QVERIFY(!session());
        if (!preview || (routesOpen && !onlyViewer)) {
            QCOMPARE(m_fixture->ui->lastAction->label, "Show");
            m_fixture->ui->lastAction->onPressed();
            QCOMPARE(m_fixture->ui->requests.last(), "viewer: " + fingerprint + " 0/2");
        }
        const ImageViewerArgs args = m_fixture->ui->viewerArgs.last();
        QCOMPARE(args.items.first().fileName, "a.png");
        QCOMPARE(args.items.last().fileName, "earlier.png");
    }
};

QTEST_GUILESS_MAIN(TestUploadReceiver)
#include "tst_upload_receiver.moc"
