#include "core/json/record_json.h"
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/records/register_dto.h"
#include "core/startup/application_id.h"
#include "net/favorites/favorites_notifier.h"
#include "net/routes/read_body_limited.h"
#include "net/server/server_notifier.h"
#include "net/server/server_service.h"
#include "support/await_task.h"
#include "support/raw_tls_client.h"
#include "support/record_printing.h"
#include "support/saved_laptop.h"
#include "support/server_test_fixture.h"
#include "support/test_identity.h"
#include "support/wait_until.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Glintpane;

namespace {

const QString kOtherFingerprint = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

QList<FavoriteDevice> savedDevices()
{
    const QString client = TestIdentity::client().fingerprint;
    return {savedLaptop("paired", client, "their-1"), savedLaptop("forbidden", client, "their-2", false),
            savedLaptop("unpaired", client, std::nullopt),
            savedLaptop("foreign", kOtherFingerprint, "their-4")};
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject hello(const QString &fingerprint = TestIdentity::client().fingerprint)
{
    return {{"alias", "Laptop"},       {"deviceModel", "Windows"},
            {"deviceType", "windows"}, {"fingerprint", fingerprint},
            {"port", 41300},           {"version", "G10"}};
}

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

QByteArray captureBody(const QString &pairId)
{
    return json({{"pairId", pairId}, {"captureId", "c1"}, {"captureMode", 0}, {"monitor", 0}});
}

QByteArray notifyBody(const QString &pairId, int code = 0)
{
    return json({{"pairId", pairId}, {"code", code}, {"text", "c1"}});
}

// A body of exactly `size` bytes: the JSON padded with trailing blanks.
QByteArray padded(QByteArray body, qsizetype size)
{
    return body + QByteArray(size - body.size(), ' ');
}

QByteArray message(const char *text)
{
    return json({{"message", text}});
}

enum class Identity { client, server, none };

} // namespace

Q_DECLARE_METATYPE(Identity)

class TestServerRoutes : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestFixture> m_fixture;
    quint16 m_port = 0;

    RawResponse request(const QByteArray &raw, Identity identity = Identity::client)
    {
        const TestIdentity *presented = identity == Identity::client   ? &TestIdentity::client()
                                        : identity == Identity::server ? &TestIdentity::server()
                                                                       : nullptr;
        RawTlsClient client(presented);
        if (!client.connectTo(m_port))
            return {};
        client.send(raw);
        return client.readResponse().value_or(RawResponse{});
    }

    QStringList networkLog()
    {
        QStringList lines;
        for (const LogEntry &entry : m_fixture->container().read(networkLogProvider))
            lines.append(entry.log);
        return lines;
    }

    void openReceiveSession()
    {
        m_fixture->server().service().context().update([](std::optional<ServerState> state) {
            return state->copyWith({.session = ReceiveSessionState{.sessionId = "s1"}});
        });
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServerTestFixture>();
        m_fixture->create(savedDevices());
        m_port = m_fixture->start();
        QVERIFY(m_port);
    }

    void cleanup() { m_fixture.reset(); }

    // Each route's checks in their order: where two checks fail at once, the row shows
    // which one comes first.
    void checksInOrder_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<Identity>("identity");
        QTest::addColumn<bool>("session");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty: not compared

        const QString own = TestIdentity::server().fingerprint;
        const QByteArray info = "/korvel/remote/info";
        const QByteArray tooLarge = message("Request body too large");
        const QByteArray malformed = message("Request body malformed");
        const QByteArray unpaired = message("Unpaired devices");
        const QByteArray notAllowed = message("Not allowed");
        const QByteArray ok = message("OK");
        const QByteArray oversized(kMaxJsonBodyBytes + 1, ' ');
        const auto post = [](const char *route, const QByteArray &body, const QByteArray &headers = {}) {
            return rawRequest("POST", QByteArray("/korvel/remote/") + route, body, headers);
        };
        const auto declaredOnly = [](const char *route) {
            return "POST /korvel/remote/" + QByteArray(route) +
                   " HTTP/1.1\r\nhost: x\r\ncontent-type: application/json\r\ncontent-length: 65537\r\n\r\n";
        };

        QTest::newRow("info: own fingerprint")
            << rawRequest("GET", info + "?deviceId=" + own.toLatin1()) << Identity::client << false << 412
            << message("Self-discovered");
        QTest::newRow("info: own fingerprint in upper case is another device")
            << rawRequest("GET", info + "?deviceId=" + own.toUpper().toLatin1()) << Identity::client << false
            << 200 << QByteArray();
        QTest::newRow("info: POST is no route")
            << post("info", {}) << Identity::client << false << 404 << QByteArray("Route not found");
        QTest::newRow("unknown path") << rawRequest("GET", "/korvel/remote/nothing") << Identity::client
                                      << false << 404 << QByteArray("Route not found");
        QTest::newRow("pair without its provider is not served")
            << post("pair", json(hello())) << Identity::client << false << 404
            << QByteArray("Route not found");

        QTest::newRow("hello") << post("hello", json(hello())) << Identity::client << false << 200
                               << QByteArray();
        QTest::newRow("hello: exactly the limit") << post("hello", padded(json(hello()), kMaxJsonBodyBytes))
                                                  << Identity::client << false << 200 << QByteArray();
        QTest::newRow("hello: one byte over") << post("hello", padded(json(hello()), kMaxJsonBodyBytes + 1))
                                              << Identity::client << false << 413 << tooLarge;
        QTest::newRow("hello: declared one byte over")
            << declaredOnly("hello") << Identity::client << false << 413 << tooLarge;
        QTest::newRow("hello: oversized beats malformed")
            << post("hello", oversized) << Identity::client << false << 413 << tooLarge;
        QTest::newRow("hello: an array")
            << post("hello", "[]") << Identity::client << false << 400 << malformed;
        QTest::newRow("hello: no fingerprint") << post("hello", json(with(hello(), "fingerprint", {})))
                                               << Identity::client << false << 400 << malformed;
        QTest::newRow("hello: port 0")
            << post("hello", json(with(hello(), "port", 0))) << Identity::client << false << 400 << malformed;
        QTest::newRow("hello: port 65536") << post("hello", json(with(hello(), "port", 65536)))
                                           << Identity::client << false << 400 << malformed;
        QTest::newRow("hello: own fingerprint beats a foreign version")
            << post("hello", json(with(hello(own), "version", "X1"))) << Identity::server << false << 412
            << message("Self-discovered");
        // The route's own refusals come before the port's range.
        QTest::newRow("hello: own fingerprint beats a port out of range")
            << post("hello", json(with(hello(own), "port", 0))) << Identity::server << false << 412
            << message("Self-discovered");
        QTest::newRow("hello: another protocol beats a port out of range")
            << post("hello", json(with(with(hello(), "version", "X1"), "port", 65536))) << Identity::client
            << false << 405 << notAllowed;
        QTest::newRow("hello: another protocol") << post("hello", json(with(hello(), "version", "X1")))
                                                 << Identity::client << false << 405 << notAllowed;
        QTest::newRow("hello: a fingerprint that is not the certificate's")
            << post("hello", json(hello(kOtherFingerprint))) << Identity::client << false << 405
            << notAllowed;
        QTest::newRow("hello: no certificate")
            << post("hello", json(hello())) << Identity::none << false << 405 << notAllowed;

        QTest::newRow("notify") << post("notify", notifyBody("paired")) << Identity::client << false << 200
                                << ok;
        QTest::newRow("notify: declared one byte over")
            << declaredOnly("notify") << Identity::client << false << 413 << tooLarge;
        QTest::newRow("notify: malformed")
            << post("notify", "{\"pairId\": 3}") << Identity::client << false << 400 << malformed;
        QTest::newRow("notify: unknown pairing id")
            << post("notify", notifyBody("nobody")) << Identity::client << false << 401 << unpaired;
        QTest::newRow("notify: saved but not paired")
            << post("notify", notifyBody("unpaired")) << Identity::client << false << 401 << unpaired;
        QTest::newRow("notify: pairing id of a device with another certificate")
            << post("notify", notifyBody("foreign")) << Identity::client << false << 401 << unpaired;
        QTest::newRow("notify: right pairing id, no certificate")
            << post("notify", notifyBody("paired")) << Identity::none << false << 401 << unpaired;

        QTest::newRow("capture") << post("capture", captureBody("paired")) << Identity::client << false << 200
                                 << ok;
        QTest::newRow("capture: session open beats a malformed body")
            << post("capture", "nonsense") << Identity::client << true << 409
            << message("Blocked by another session");
        QTest::newRow("capture: oversized beats malformed")
            << post("capture", oversized) << Identity::client << false << 413 << tooLarge;
        QTest::newRow("capture: malformed beats unpaired")
            << post("capture", "{\"pairId\": \"nobody\"}") << Identity::client << false << 400 << malformed;
        QTest::newRow("capture: not paired beats no permission")
            << post("capture", captureBody("forbidden")) << Identity::server << false << 401 << unpaired;
        QTest::newRow("capture: no permission")
            << post("capture", captureBody("forbidden")) << Identity::client << false << 403
            << message("No permission to capture");
        QTest::newRow("capture: pairing id of a device with another certificate")
            << post("capture", captureBody("foreign")) << Identity::client << false << 401 << unpaired;

        const QByteArray show = "/korvel/remote/show";
        QTest::newRow("show") << rawRequest("POST", show + "?token=" + kApplicationIdentifier.toLatin1())
                              << Identity::none << false << 200 << QByteArray("{}");
        QTest::newRow("show: wrong token")
            << rawRequest("POST", show + "?token=nope") << Identity::none << false << 403 << QByteArray("{}");
        QTest::newRow("show: no token")
            << rawRequest("POST", show) << Identity::none << false << 403 << QByteArray("{}");
    }

    void checksInOrder()
    {
        QFETCH(QByteArray, raw);
        QFETCH(Identity, identity);
        QFETCH(bool, session);
        QFETCH(QByteArray, body);
        if (session)
            openReceiveSession();
        const RawResponse response = request(raw, identity);
        QTEST(response.status, "status");
        if (!body.isEmpty())
            QCOMPARE(response.body, body);
    }

    void infoDescribesThisDevice()
    {
        const RawResponse response = request(rawRequest("GET", "/korvel/remote/info?deviceId=abc"));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(fromJsonText<RegisterDto>(response.body),
                 (RegisterDto{.alias = "Desk",
                              .deviceModel = "Linux",
                              .deviceType = DeviceType::linux,
                              .fingerprint = TestIdentity::server().fingerprint,
                              .port = m_port,
                              .version = "G10",
                              .monitorCount = 2}));
    }

    void announceProbesAnUnlistedCallerBack()
    {
        m_fixture->nearby->probeAnswer = Device{.ip = "127.0.0.1", .port = m_port, .fingerprint = "ab"};
        QCOMPARE(request(rawRequest("GET", "/korvel/remote/info?deviceId=abc&announce")).status, 200);
        QVERIFY(waitUntil([&] { return !m_fixture->nearby->added.isEmpty(); }));
        QCOMPARE(m_fixture->nearby->probes, QStringList{"127.0.0.1:" + QString::number(m_port)});
        QCOMPARE(m_fixture->nearby->added.value(0).fingerprint, QStringLiteral("ab"));
        QVERIFY(networkLog().contains("[TCP] Received /INFO from 127.0.0.1"));

        // Listed now: no second probe.
        QCOMPARE(request(rawRequest("GET", "/korvel/remote/info?deviceId=abc&announce=1")).status, 200);
        QTest::qWait(20);
        QCOMPARE(m_fixture->nearby->probes.size(), 1);
    }

    void helloListsTheCallerAndUpdatesItsSavedEntry_data()
    {
        QTest::addColumn<QJsonValue>("port");
        QTest::addColumn<int>("recorded");
        QTest::newRow("with a port") << QJsonValue(41300) << 41300;
        QTest::newRow("without: this server's port") << QJsonValue() << -1;
    }

    void helloListsTheCallerAndUpdatesItsSavedEntry()
    {
        QFETCH(QJsonValue, port);
        QFETCH(int, recorded);
        const qint64 expectedPort = recorded < 0 ? m_port : recorded;
        const QJsonObject body = with(with(hello(), "port", port), "alias", "Renamed");
        const RawResponse response = request(rawRequest("POST", "/korvel/remote/hello", json(body)));
        QCOMPARE(response.status, 200);
        QCOMPARE(fromJsonText<RegisterDto>(response.body).fingerprint, TestIdentity::server().fingerprint);

        const QString client = TestIdentity::client().fingerprint;
        QCOMPARE(m_fixture->nearby->added, (QList<Device>{Device{.ip = "127.0.0.1",
                                                                 .port = expectedPort,
                                                                 .fingerprint = client,
                                                                 .alias = "Renamed",
                                                                 .deviceModel = "Windows",
                                                                 .deviceType = DeviceType::windows}}));
        const FavoriteDevice updated = savedDevices()[0].copyWith(
            {.ip = QStringLiteral("127.0.0.1"), .port = expectedPort, .alias = QStringLiteral("Renamed")});
        QCOMPARE(m_fixture->container().read(favoritesProvider).value(0), updated);
        QCOMPARE(m_fixture->persistence().getFavorites().value(0), updated);
        QVERIFY(networkLog().contains("[TCP] Received /HELLO from Renamed, 127.0.0.1"));
    }

    void refusedHelloRecordsNothing()
    {
        QCOMPARE(request(rawRequest("POST", "/korvel/remote/hello", json(hello(kOtherFingerprint)))).status,
                 405);
        QCOMPARE(
            request(rawRequest("POST", "/korvel/remote/hello", json(with(hello(), "port", 70000)))).status,
            400);
        QVERIFY(m_fixture->nearby->added.isEmpty());
        QCOMPARE(m_fixture->persistence().getFavorites(), savedDevices());
    }

    void notifyShowsOnlyCaptureFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<std::optional<QString>>("editedAlias");
        QTest::addColumn<bool>("mounted");
        QTest::addColumn<QStringList>("shown");
        const std::optional<QString> none;
        QTest::newRow("failure") << -1 << none << true << QStringList{"error: Laptop: Screen capture failed"};
        QTest::newRow("failure, edited name") << -1 << std::optional<QString>("My laptop") << true
                                              << QStringList{"error: My laptop: Screen capture failed"};
        QTest::newRow("other code") << 0 << none << true << QStringList{};
        QTest::newRow("no page to show it on") << -1 << none << false << QStringList{};
    }

    void notifyShowsOnlyCaptureFailures()
    {
        QFETCH(int, code);
        QFETCH(std::optional<QString>, editedAlias);
        QFETCH(bool, mounted);
        m_fixture->ui->mounted = mounted;
        QList<FavoriteDevice> devices = savedDevices();
        devices[0] = devices[0].copyWith({.editedAlias = editedAlias});
        m_fixture->persistence().setFavorites(devices);
        m_fixture->create(devices);
        m_port = m_fixture->start();

        const RawResponse response =
            request(rawRequest("POST", "/korvel/remote/notify", notifyBody("paired", code)));
        QCOMPARE(response.status, 200);
        QTest::qWait(20);
        QTEST(m_fixture->ui->requests, "shown");
        QVERIFY(networkLog().contains("[TCP] Received /NOTIFY:" + QString::number(code) + " from 127.0.0.1"));
    }

    void captureHandsTheJobOverAfterReplying()
    {
        const RawResponse response =
            request(rawRequest("POST", "/korvel/remote/capture", captureBody("paired")));
        QCOMPARE(response.status, 200);
        QVERIFY(waitUntil([&] { return !m_fixture->captureJobs->jobs.isEmpty(); }));
        const CaptureJobRequest job = m_fixture->captureJobs->jobs.value(0);
        QCOMPARE(job.senderAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE(job.capture,
                 (CaptureDto{.pairId = "paired", .captureId = "c1", .captureMode = 0, .monitor = 0}));
        QCOMPARE(job.favorite, savedDevices()[0]);
        QCOMPARE(networkLog(), (QStringList{"[TCP] Received /CAPTURE from 127.0.0.1",
                                            "[TCP] Allowed capture from Laptop, 127.0.0.1"}));
    }

    void captureWithoutAJobRunnerPromisesNothing()
    {
        m_fixture = std::make_unique<ServerTestFixture>();
        m_fixture->hooks.captureJobs = nullptr;
        m_fixture->create(savedDevices());
        m_port = m_fixture->start();
        const RawResponse response =
            request(rawRequest("POST", "/korvel/remote/capture", captureBody("paired")));
        QCOMPARE(response.status, 500);
        QCOMPARE(response.body, QByteArray("Internal Server Error"));
    }

    void showBringsTheWindowForward()
    {
        const QByteArray path = "/korvel/remote/show?token=" + kApplicationIdentifier.toLatin1();
        QCOMPARE(request(rawRequest("POST", path), Identity::none).status, 200);
        QVERIFY(waitUntil([&] { return m_fixture->ui->requests.contains("showWindow"); }));
    }

    void rateLimitsComeFirstAndSurviveRestarts()
    {
        const QByteArray own =
            "/korvel/remote/info?deviceId=" + TestIdentity::server().fingerprint.toLatin1();
        RawTlsClient client;
        QVERIFY(client.connectTo(m_port));
        // The start's readiness probe came from this address too and took one.
        for (int i = 0; i < 59; ++i) {
            client.send(rawRequest("GET", own));
            QCOMPARE(client.readResponse().value_or(RawResponse{}).status, 412);
        }
        client.send(rawRequest("GET", own));
        const RawResponse limited = client.readResponse().value_or(RawResponse{});
        QCOMPARE(limited.status, 429);
        QCOMPARE(limited.body, message("Too many requests"));

        // One second earns one token, which the restart's probe takes: the bucket
        // outlived the restart.
        m_fixture->now += std::chrono::seconds(1);
        m_port = quint16(awaitTask(m_fixture->server().restartWith("Desk", 0))->port);
        QCOMPARE(request(rawRequest("GET", own)).status, 429);
        m_fixture->now += std::chrono::seconds(1);
        QCOMPARE(request(rawRequest("GET", own)).status, 412);
    }

    void captureHasItsOwnBudget()
    {
        for (int i = 0; i < 20; ++i)
            QCOMPARE(request(rawRequest("POST", "/korvel/remote/capture", "nonsense")).status, 400);
        QCOMPARE(request(rawRequest("POST", "/korvel/remote/capture", captureBody("paired"))).status, 429);
        // The budget is shared with the upload offer, and not with "info".
        QVERIFY(!m_fixture->server().service().limiters().captureAndUpload.allowRequest("127.0.0.1"));
        QCOMPARE(request(rawRequest("GET", "/korvel/remote/info")).status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServerRoutes)
#include "tst_server_routes.moc"
