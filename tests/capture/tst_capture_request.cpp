#include "capture/gallery/gallery_notifier.h"
#include "capture/platform/fake_capture_service.h"
#include "capture/request/capture_page_actions.h"
#include "capture/request/capture_peer_device.h"
#include "capture/request/send_capture_request.h"
#include "core/settings/settings_notifier.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/http/http_server.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"
#include "net/routes/json_reply.h"
#include "support/await_task.h"
#include "support/pairing_peer.h"
#include "support/test_http_server.h"
#include "support/wait_until.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <stdexcept>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

const QString kCapturePath = QStringLiteral("/korvel/remote/capture");

// A probe that finds the device there or not, without any request.
class AnsweringProbe : public PeerProbe
{
public:
    explicit AnsweringProbe(bool reachable) : m_reachable(reachable) {}

    QCoro::Task<std::optional<Device>> fetchDevice(bool, QString ip, quint16 port,
                                                   std::optional<QString> fingerprint) override
    {
        if (!m_reachable)
            co_return std::nullopt;
        co_return Device{
            .ip = ip, .port = port, .fingerprint = fingerprint.value_or(QString()), .alias = "Desk"};
    }
    QCoro::Task<std::optional<Device>> sendHello(std::optional<QString>, QString, quint16) override
    {
        co_return std::nullopt;
    }

private:
    bool m_reachable;
};

FavoriteDevice savedDesk(std::optional<QString> pairId = QStringLiteral("their-id"))
{
    return FavoriteDevice{.id = "my-id",
                          .fingerprint = TestIdentity::server().fingerprint,
                          .ip = "127.0.0.1",
                          .port = 41283,
                          .alias = "Desk",
                          .deviceType = DeviceType::linux,
                          .pairId = std::move(pairId),
                          .monitor = 1,
                          .editedAlias = QStringLiteral("Office")};
}

// The peer to capture: answers "capture" with the status and keeps the bodies.
struct CapturedPeer
{
    explicit CapturedPeer(int status)
    {
        HttpRouter router;
        router.add("POST", kCapturePath, [this, status](HttpRequest &request) -> QCoro::Task<HttpResponse> {
            const std::optional<QByteArray> body = co_await request.readBody(65'536);
            bodies.append(QJsonDocument::fromJson(body.value_or(QByteArray())).object());
            co_return status == 200 ? jsonReply(200, QStringLiteral("OK"))
                                    : jsonReply(status, QStringLiteral("Boom"));
        });
        server = startTestServer(std::move(router));
    }

    Device device() const
    {
        return Device{.ip = "127.0.0.1",
                      .port = server->port(),
                      .fingerprint = TestIdentity::server().fingerprint,
                      .alias = "Desk"};
    }

    QList<QJsonObject> bodies;
    std::unique_ptr<HttpServer> server;
};

quint16 closedPort()
{
    const std::unique_ptr<HttpServer> gone = startTestServer(HttpRouter());
    return gone->port();
}

// Writes "capture" into the user-interface log when the capture runs, so that a test
// sees it between the window's hide and show.
class OrderedCapture : public FakeCaptureService
{
public:
    enum class Outcome { succeed, fail, fail_by_throwing };

    OrderedCapture(FakeUserInterfaceServices &ui, Outcome outcome) : m_ui(ui), m_outcome(outcome)
    {
        succeeds = outcome == Outcome::succeed;
    }

    QCoro::Task<bool> captureScreen(QString imagePath, CaptureTarget target) override
    {
        m_ui.requests.append(QStringLiteral("capture"));
        if (whileCapturing)
            whileCapturing();
        if (m_outcome == Outcome::fail_by_throwing)
            throw std::runtime_error("no display");
        auto capture = FakeCaptureService::captureScreen(imagePath, target);
        co_return co_await std::move(capture);
    }

private:
    FakeUserInterfaceServices &m_ui;
    Outcome m_outcome;
};

} // namespace

Q_DECLARE_METATYPE(OrderedCapture::Outcome)

class TestCaptureRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // How the requester reports each answer of the captured device.
    void failureTable_data()
    {
        QTest::addColumn<int>("status"); // 0: no connection
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("accepted") << 200 << true << QStringList{};
        QTest::newRow("not paired") << 401 << true
                                    << QStringList{"error: Office: Devices are not paired",
                                                   "confirm: Pair with Desk?"};
        QTest::newRow("no permission")
            << 403 << true << QStringList{"error: Office: Screen capture permission is missing"};
        QTest::newRow("busy") << 409 << true << QStringList{"error: Office: Blocked by another session"};
        QTest::newRow("other refusal") << 500 << true << QStringList{"error: [500] Boom"};
        QTest::newRow("offline") << 0 << false << QStringList{"error: Office is offline"};
    }

    void failureTable()
    {
        QFETCH(int, status);
        QFETCH(bool, reachable);
        QFETCH(QStringList, shown);
        PairingPeer requester(TestIdentity::client(), "Laptop", {savedDesk()}, 100ms,
                              {peerProbeProvider.overrideWith(
                                  std::shared_ptr<PeerProbe>(std::make_shared<AnsweringProbe>(reachable)))});
        CapturedPeer peer(status == 0 ? 200 : status);
        Device target = peer.device();
        if (status == 0)
            target.port = closedPort();

        const CaptureTarget window{.device = target, .mode = CaptureMode::window, .includeCursor = true};
        awaitTask(sendCaptureRequest(requester.container(), savedDesk(), window, 10ms));

        if (shown.size() > 1)
            QVERIFY(waitUntil([&] { return requester.ui().requests.size() == shown.size(); }));
        QCOMPARE(requester.ui().requests, shown);
        const QStringList log = requester.networkLog();
        QCOMPARE(log.value(0), "[TCP] Sending /CAPTURE:WINDOW to Desk, " + target.ip);
        if (status == 200)
            QCOMPARE(log.value(1), "[TCP] Capture response from Desk: 200");
        else
            QVERIFY(log.value(1).startsWith("[TCP] Error /CAPTURE Desk: "));
        QCOMPARE(requester.favorites(), QList{savedDesk()}); // a refusal never changes the saved device
        if (status == 0)
            return;
        QCOMPARE(peer.bodies.size(), 1);
        const QJsonObject body = peer.bodies.first();
        QCOMPARE(body.value("pairId").toString(), "their-id");
        QCOMPARE(body.value("captureMode").toInt(), 1);
        QVERIFY(body.value("monitor").isNull());
        QCOMPARE(body.value("includeCursor"), QJsonValue(true));
        QCOMPARE(body.value("captureId").toString().size(), 32);
    }

    // A saved device that shows another certificate than the one it was paired with is
    // told in words, and nothing is sent to it. Pairing again is offered with the device
    // that proved itself at that address, when there is one.
    void changedIdentityIsToldInWords_data()
    {
        QTest::addColumn<bool>("listedThere");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nobody listed there")
            << false << QStringList{"error: Office: this device's identity has changed; pair again"};
        QTest::newRow("the new identity listed there")
            << true
            << QStringList{"error: Office: this device's identity has changed; pair again",
                           "confirm: Pair with Desk (new)?"};
    }

    void changedIdentityIsToldInWords()
    {
        QFETCH(bool, listedThere);
        QFETCH(QStringList, shown);
        // Paired while it had another identity.
        FavoriteDevice saved = savedDesk();
        saved.fingerprint = TestIdentity::client().fingerprint;
        PairingPeer requester(TestIdentity::client(), "Laptop", {saved}, 100ms);
        CapturedPeer peer(200);
        Device target = peer.device();
        target.fingerprint = saved.fingerprint;
        if (listedThere) {
            Device renewed = peer.device();
            renewed.alias = QStringLiteral("Desk (new)");
            requester.container().notifier(nearbyDevicesProvider).addOrUpdateDevice(renewed);
        }

        awaitTask(sendCaptureRequest(requester.container(), saved, CaptureTarget{.device = target}, 10ms));

        QVERIFY(waitUntil([&] { return requester.ui().requests.size() == shown.size(); }));
        QCOMPARE(requester.ui().requests, shown);
        QVERIFY(peer.bodies.isEmpty());
        QCOMPARE(requester.favorites(), QList{saved});
    }

    // A connection error of a device that still answers shows the error itself.
    void connectionErrorOfAReachableDevice()
    {
        PairingPeer requester(TestIdentity::client(), "Laptop", {savedDesk()}, 100ms,
                              {peerProbeProvider.overrideWith(
                                  std::shared_ptr<PeerProbe>(std::make_shared<AnsweringProbe>(true)))});
        Device target{.ip = "127.0.0.1",
                      .port = closedPort(),
                      .fingerprint = TestIdentity::server().fingerprint,
                      .alias = "Desk"};
        awaitTask(sendCaptureRequest(requester.container(), savedDesk(),
                                     CaptureTarget{.device = target, .monitor = 0}));
        QCOMPARE(requester.ui().requests.size(), 1);
        QVERIFY(requester.ui().requests.first().startsWith("error: "));
        QVERIFY(!requester.ui().requests.first().contains("Office"));
    }

    // A device without a pairing is asked to pair; no capture is asked for.
    void unpairedDeviceIsAskedToPair()
    {
        PairingPeer requester(TestIdentity::client(), "Laptop", {savedDesk(std::nullopt)});
        CapturedPeer peer(200);
        awaitTask(
            capturePeerDevice(requester.container(), CaptureTarget{.device = peer.device(), .monitor = 0}));
        QCOMPARE(requester.ui().requests, QStringList{"confirm: Pair with Desk?"});
        QVERIFY(peer.bodies.isEmpty());
    }

    // The monitor of the tile is remembered for the saved device; a Window capture (no
    // monitor) clears it. The mode sent is the target's, whatever is stored.
    void capturePeerDeviceRemembersTheMonitor()
    {
        PairingPeer requester(TestIdentity::client(), "Laptop", {savedDesk()});
        CapturedPeer peer(200);

        const CaptureTarget window{.device = peer.device(), .mode = CaptureMode::window};
        awaitTask(capturePeerDevice(requester.container(), window));
        QCOMPARE(requester.favorites().first().monitor, std::nullopt);
        QCOMPARE(peer.bodies.first().value("captureMode").toInt(), 1);

        awaitTask(storeDeviceMonitor(requester.container(), requester.favorites().first(), 1));
        QCOMPARE(requester.favorites().first().monitor, std::optional<qint64>(1));
    }

    // What changes in the saved entry while the request runs is kept; only the monitor
    // is written afterwards.
    void capturePeerDeviceKeepsChangesMadeMeanwhile()
    {
        PairingPeer requester(TestIdentity::client(), "Laptop", {savedDesk()});
        CapturedPeer peer(200);
        Container &container = requester.container();
        auto capture = capturePeerDevice(container, CaptureTarget{.device = peer.device(), .monitor = 1});
        const FavoriteDevice moved =
            requester.favorites().first().copyWith({.ip = QStringLiteral("127.0.0.9")});
        awaitTask(container.dispatch(favoritesProvider, UpdateFavoriteDeviceAction{moved}));
        awaitTask(std::move(capture));
        QCOMPARE(requester.favorites().first().ip, QStringLiteral("127.0.0.9"));
        QCOMPARE(requester.favorites().first().monitor, std::optional<qint64>(1));
    }

    // This computer's capture: the window leaves the picture and comes back, whatever
    // the capture did; the user is told only while the page is shown.
    void captureThisDevice_data()
    {
        QTest::addColumn<bool>("windowVisible");
        QTest::addColumn<OrderedCapture::Outcome>("outcome");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("pageShown");
        QTest::addColumn<CaptureTarget>("target");
        QTest::addColumn<std::optional<qint64>>("grabbed");
        QTest::addColumn<QStringList>("requests");

        const QString added = "info: Screenshot added to Gallery";
        const QString failed = "error: This Device: Screen capture failed";
        using O = OrderedCapture::Outcome;
        using Monitor = std::optional<qint64>;
        const CaptureTarget first;
        QTest::newRow("screen") << true << O::succeed << false << true << CaptureTarget{.monitor = 1}
                                << Monitor(1) << QStringList{"hideWindow", "capture", "showWindow", added};
        QTest::newRow("window") << true << O::succeed << false << true
                                << CaptureTarget{.mode = CaptureMode::window, .includeCursor = true}
                                << Monitor() << QStringList{"hideWindow", "capture", "showWindow", added};
        QTest::newRow("no monitor chosen") << true << O::succeed << false << true << first << Monitor(0)
                                           << QStringList{"hideWindow", "capture", "showWindow", added};
        QTest::newRow("in the tray") << false << O::succeed << false << true << first << Monitor(0)
                                     << QStringList{"capture", added};
        QTest::newRow("preview") << true << O::succeed << true << true << first << Monitor(0)
                                 << QStringList{"hideWindow", "capture", "showWindow",
                                                "viewer: this_device 0/1"};
        QTest::newRow("page gone") << true << O::succeed << false << false << first << Monitor(0)
                                   << QStringList{"hideWindow", "capture", "showWindow"};
        QTest::newRow("failed") << true << O::fail << false << true << first << Monitor(0)
                                << QStringList{"hideWindow", "capture", "showWindow", failed};
        QTest::newRow("threw") << true << O::fail_by_throwing << false << true << first << Monitor(0)
                               << QStringList{"hideWindow", "capture", "showWindow", failed};
    }

    void captureThisDevice()
    {
        QFETCH(bool, windowVisible);
        QFETCH(OrderedCapture::Outcome, outcome);
        QFETCH(bool, preview);
        QFETCH(bool, pageShown);
        QFETCH(CaptureTarget, target);
        PairingPeer self(TestIdentity::server(), "Desk");
        QVERIFY(QDir().mkpath(self.fixture.galleryDirectory()));
        awaitTask(self.container().notifier(settingsProvider).setPreviewCaptures(preview));
        self.ui().window.visible = windowVisible;
        auto capture = std::make_shared<OrderedCapture>(self.ui(), outcome);
        // No name of the Gallery holds the picture before it is whole.
        std::optional<QStringList> whileTaken;
        capture->whileCapturing = [&] {
            whileTaken = QDir(self.fixture.galleryDirectory()).entryList(QDir::Files | QDir::Hidden);
        };
        CapturePageActions actions(self.container(), capture, {.hideDelay = 1ms});

        awaitTask(actions.captureThisDevice(target, [pageShown] { return pageShown; }));
        if (outcome != OrderedCapture::Outcome::fail_by_throwing)
            QCOMPARE(whileTaken, QStringList());

        QTEST(self.ui().requests, "requests");
        const bool captured = outcome == OrderedCapture::Outcome::succeed;
        const QList<GalleryItem> gallery = self.container().read(galleryProvider);
        QCOMPARE(gallery.size(), captured ? 1 : 0);
        const QStringList files = QDir(self.fixture.galleryDirectory()).entryList(QDir::Files);
        QCOMPARE(files.size(), captured ? 1 : 0);
        if (outcome != OrderedCapture::Outcome::fail_by_throwing) {
            QCOMPARE(capture->calls.value(0).target, target);
            QTEST(capture->calls.value(0).target.grabbedMonitor(), "grabbed");
        }
        if (!captured)
            return;
        QVERIFY(files.first().startsWith("Screenshot_"));
        QCOMPARE(gallery.first().fileName, files.first());
        QCOMPARE(gallery.first().fingerprint, std::nullopt);
        if (!preview && pageShown) {
            // The snack bar's action opens the same viewer.
            QVERIFY(self.ui().lastAction);
            self.ui().lastAction->onPressed();
            QCOMPARE(self.ui().requests.last(), "viewer: this_device 0/1");
        }
    }

    // The chosen tab is remembered for the run and is what the page stores when shown.
    void captureModeFollowsTheTab()
    {
        PairingPeer self(TestIdentity::server(), "Desk");
        CapturePageActions actions(self.container(), std::make_shared<FakeCaptureService>());
        QCOMPARE(actions.rememberedCaptureMode(), CaptureMode::screen);
        awaitTask(actions.selectCaptureMode(CaptureMode::window));
        QCOMPARE(actions.rememberedCaptureMode(), CaptureMode::window);
        QCOMPARE(self.container().read(settingsProvider).captureMode, 1);

        awaitTask(self.container().notifier(settingsProvider).setCaptureMode(0));
        awaitTask(actions.onCapturePageFirstFrame());
        QCOMPARE(self.container().read(settingsProvider).captureMode, 1);

        // The next run opens on the stored tab and stores it unchanged.
        CapturePageActions nextRun(self.container(), std::make_shared<FakeCaptureService>());
        QCOMPARE(nextRun.rememberedCaptureMode(), CaptureMode::window);
        awaitTask(nextRun.onCapturePageFirstFrame());
        QCOMPARE(self.container().read(settingsProvider).captureMode, 1);
    }
};

QTEST_GUILESS_MAIN(TestCaptureRequest)
#include "tst_capture_request.moc"
