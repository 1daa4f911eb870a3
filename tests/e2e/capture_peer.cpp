// A whole instance for the capture tests, composed as the application composes it
// (peerPlatformOverrides, buildServerHooksWith, startPeerServices): a settings store of
// its own, a test identity, the HTTPS server with every peer route, and an Xvfb of its
// own (started here, inside the host) whose 3200x1080 screen RandR splits into the two
// monitors of TestMonitorsX11, painted with CapturePeerScreen's pictures; its active
// window is CapturePeerScreen::activeWindow. It is already paired with the instance
// of the other identity at --peer-ip (same port), which may capture it.
//
//   capture_peer --identity server|client --port P --peer-ip IP
//
// Commands in: "capture <ip> <port> <screen|window> <monitor|-> <cursor 0|1>" (asks the
// device there for a capture, as the capture page does), "fail-next" (this side's next
// capture fails), "pointer <x> <y>" (moves the pointer on this display), "grab <monitor>"
// (a local capture of a monitor, answered "GRABBED <ms>"), "ping".
// Lines out: "READY <port>", "GALLERY <path> <width>x<height>" for each item that joins
// the Gallery, "ERROR <text>" for each error snack bar, "LOG <network-log line>",
// "DONE <command>", "FAILED <error>".

#include "app/peer_wiring.h"
#include "capture/gallery/gallery_provider.h"
#include "capture/platform/capture_service_x11.h"
#include "capture/platform/platform_services.h"
#include "capture/request/send_capture_request.h"
#include "core/persistence/persistence_provider.h"
#include "core/services/user_interface_services_provider.h"
#include "core/settings/settings_provider.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "e2e/capture_peer_screen.h"
#include "net/network_state/network_state_provider.h"
#include "net/network_state/refresh_network_state_action.h"
#include "net/server/server_hooks_provider.h"
#include "net/server/server_provider.h"
#include "support/fake_user_interface_services.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/private_display.h"
#include "support/test_identity.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

// Each side keeps the other under the id that the other names when it calls.
QString pairingIdOf(const TestIdentity &identity)
{
    return &identity == &TestIdentity::server() ? QStringLiteral("pairing-kept-by-server")
                                                : QStringLiteral("pairing-kept-by-client");
}

// The real capture service, made to fail once when told.
class FailOnRequestCaptureService : public CaptureService
{
public:
    explicit FailOnRequestCaptureService(std::unique_ptr<CaptureService> real) : m_real(std::move(real)) {}

    bool failNext = false;

    QCoro::Task<bool> captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor) override
    {
        if (std::exchange(failNext, false))
            co_return false;
        auto capture = m_real->captureScreen(std::move(imagePath), includeCursor, modeOrMonitor);
        co_return co_await std::move(capture);
    }
    QCoro::Task<bool> isCaptureAllowed() override { return m_real->isCaptureAllowed(); }
    QCoro::Task<bool> requestCaptureAccess() override { return m_real->requestCaptureAccess(); }
    void openCapturePrefs() override { m_real->openCapturePrefs(); }
    int monitorCount() const override { return m_real->monitorCount(); }

private:
    std::unique_ptr<CaptureService> m_real;
};

// Prints every error snack bar the instance shows.
class PrintingUserInterfaceServices : public FakeUserInterfaceServices
{
public:
    using UserInterfaceServices::showErrorSnackBar;
    void showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action) override
    {
        FakeUserInterfaceServices::showErrorSnackBar(message, std::move(action));
        say(QStringLiteral("ERROR ") + message);
    }
};

// A private Xvfb with the two monitors; DISPLAY names it once it runs.
bool startDisplay(QProcess &xvfb)
{
    return startPrivateDisplay(xvfb, QStringLiteral("3200x1080x24")) && TestMonitorsX11::define();
}

void paintScreen(TestScreenX11 &screen)
{
    screen.addWindow(TestMonitorsX11::left.topLeft(), CapturePeerScreen::background(0));
    screen.addWindow(TestMonitorsX11::right.topLeft(), CapturePeerScreen::background(1));
    screen.addWindow(TestMonitorsX11::uncovered, Qt::red);
    screen.setActiveWindow(
        screen.addWindow(CapturePeerScreen::activeWindow.topLeft(), CapturePeerScreen::window()));
}

FavoriteDevice otherSide(const TestIdentity &own, const TestIdentity &other, const QString &ip, qint64 port)
{
    return FavoriteDevice{.id = pairingIdOf(own),
                          .fingerprint = other.fingerprint,
                          .ip = ip,
                          .port = port,
                          .alias = QStringLiteral("Peer ") + ip,
                          .deviceType = DeviceType::linux,
                          .pairId = pairingIdOf(other),
                          .allowCapture = true};
}

QCoro::Task<void> start(Container *container)
{
    startPeerServices(*container);
    auto serving = container->notifier(serverProvider).startServerFromSettings();
    const std::optional<ServerState> server = co_await std::move(serving);
    auto addresses = container->dispatch(networkStateProvider, RefreshNetworkStateAction{});
    co_await std::move(addresses);
    say(QStringLiteral("READY %1").arg(server ? server->port : 0));
}

// "capture <ip> <port> <screen|window> <monitor|-> <cursor 0|1>"
QCoro::Task<void> capture(Container *container, QStringList words)
{
    if (words.size() != 6)
        throw std::invalid_argument("capture <ip> <port> <screen|window> <monitor|-> <cursor 0|1>");
    const QString ip = words.at(1);
    std::optional<FavoriteDevice> saved;
    for (const FavoriteDevice &favorite : container->read(persistenceProvider)->getFavorites()) {
        if (favorite.ip == ip)
            saved = favorite;
    }
    const Device device{.ip = ip,
                        .port = words.at(2).toLongLong(),
                        .fingerprint = saved ? saved->fingerprint : QString(),
                        .alias = saved ? saved->alias : ip,
                        .deviceType = DeviceType::linux};
    const std::optional<qint64> monitor =
        words.at(4) == QLatin1String("-") ? std::nullopt : std::optional<qint64>(words.at(4).toLongLong());
    auto cursor = container->notifier(settingsProvider).setIncludeCursor(words.at(5) == QLatin1String("1"));
    co_await std::move(cursor);
    auto request = sendCaptureRequest(*container, words.at(3) == QLatin1String("window") ? 1 : 0, saved,
                                      monitor, device);
    co_await std::move(request);
}

QCoro::Task<void> grab(int monitor, QString path)
{
    CaptureServiceX11 service;
    QElapsedTimer clock;
    clock.start();
    auto capture = service.captureScreen(std::move(path), false, monitor);
    const bool captured = co_await std::move(capture);
    say(captured ? QStringLiteral("GRABBED %1").arg(clock.elapsed()) : QStringLiteral("FAILED grab"));
}

} // namespace

static int runInstance(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"identity", "server or client test identity.", "name", "server"});
    parser.addOption({"port", "HTTPS port (the other side's too).", "port", "41283"});
    parser.addOption({"peer-ip", "The address of the other side.", "ip"});
    parser.process(app);
    const bool server = parser.value("identity") != QLatin1String("client");
    const TestIdentity &identity = server ? TestIdentity::server() : TestIdentity::client();
    const TestIdentity &other = server ? TestIdentity::client() : TestIdentity::server();
    const qint64 port = parser.value("port").toLongLong();

    TestScreenX11 screen;
    paintScreen(screen);

    QTemporaryDir dir;
    auto persistence = peerPersistence(dir.path(), identity, port);
    // Already paired: no discovery is needed to find the other side.
    persistence->setMulticastScan(false);
    persistence->setMdnsScan(false);
    persistence->setFavorites({otherSide(identity, other, parser.value("peer-ip"), port)});

    auto captures = std::make_shared<FailOnRequestCaptureService>(createCaptureService());
    QList<Override> overrides = peerPlatformOverrides();
    overrides.append({
        persistenceProvider.overrideWith(persistence),
        deviceRawInfoProvider.overrideWith(DeviceInfo{DeviceType::linux, QStringLiteral("Linux"), 2}),
        uiServicesProvider.overrideWith(std::make_shared<PrintingUserInterfaceServices>()),
        networkAddressSourceProvider.overrideWith(createNetworkAddressSource()),
        serverHooksProvider.overrideWithBuilder(
            [captures](Container &container) { return buildServerHooksWith(container, captures); }),
    });
    Container container(overrides);
    sayGalleryItems(container);
    sayNetworkLog(container, &container.notifier(galleryProvider));
    step(start(&container), {});

    StdinCommands commands([&](const QString &command) {
        const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        if (verb == QLatin1String("capture")) {
            step(capture(&container, words), QStringLiteral("DONE capture"));
        } else if (verb == QLatin1String("fail-next")) {
            captures->failNext = true;
            say(QStringLiteral("DONE fail-next"));
        } else if (verb == QLatin1String("pointer") && words.size() == 3) {
            screen.movePointer(QPoint(words.at(1).toInt(), words.at(2).toInt()));
            say(QStringLiteral("DONE pointer"));
        } else if (verb == QLatin1String("grab") && words.size() == 2) {
            step(grab(words.at(1).toInt(), dir.filePath(QStringLiteral("grab.png"))), {});
        } else {
            say(QStringLiteral("FAILED unknown command: ") + command);
        }
    });
    return app.exec();
}

int main(int argc, char **argv)
{
    QProcess xvfb;
    if (!startDisplay(xvfb)) {
        say(QStringLiteral("FAILED no display: ") + QString::fromUtf8(xvfb.readAllStandardError()));
        return 1;
    }
    // The application lets go of the display before the display goes.
    const int status = runInstance(argc, argv);
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return status;
}
