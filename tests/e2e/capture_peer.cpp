// A whole instance for the capture tests, composed as the application composes it
// (peerPlatformOverrides, buildServerHooksWith, startPeerServices): a settings store of
// its own, a test identity, the HTTPS server with every peer route, and an Xvfb of its
// own (started here, inside the host) whose 3200x1080 screen RandR splits into the two
// monitors of TestMonitorsX11, painted with CapturePeerScreen's pictures; its active
// window is CapturePeerScreen::activeWindow. It is already paired with the instance
// of the other identity at --peer-ip (same port, or --peer-port), which may capture it;
// with --listen it also listens for multicast announcements; with --unpaired it knows
// no device, listens for multicast announcements, and pairs when told.
//
//   capture_peer --identity server|client --port P --peer-ip IP [--peer-port P2] [--listen]
//                [--unpaired] [--bench-screen=photo|desktop] [--encode-then-send] [--legacy-encoder]
//                [--wayland] [--also-paired IP,FINGERPRINT] [--receive-floor-window-ms MS]
//
// --also-paired: a second saved device, paired, that may not capture; it calls with the
// pairing id "also-paired". --receive-floor-window-ms: the receive session's floor is
// judged over windows of that length (and looked at four times as often), instead of
// 30 s.
//
// --bench-screen (for bench_capture_road): a 5760x2160 screen split into a 1920x1080
// and a 3840x2160 monitor, both photo-like or both desktop-like.
// With --bench-screen it also prints "STAMP announce|upload <microseconds>" (below).
// --encode-then-send: the capture job of a build that sent a capture only once its file
// was written, so that the benchmark shows both roads in one run.
// --legacy-encoder: captures are encoded by the encoder of earlier builds
// (LegacyPngEncoder), for the benchmark's road of those builds.
// --request-silence-ms: how long "capture", "notify" and "pre-upload" wait for a silent peer's
// first byte, in place of the application's minutes.
// --wayland: in place of the Xvfb, a Wayland session of its own (a headless Sway with the
// desktop portal, PrivateSwaySession) whose two outputs, laid out as TestMonitorsX11's
// monitors, show CapturePeerScreen's backgrounds; it has no windows, and the platform
// factory picks the capture for that session (the portal's). "pointer" does nothing there.
//
// Commands in: "pair <ip> <port> <fingerprint>" (asks the device there to pair, as the
// add-device panel does; fails unless it ends paired), "capture <ip> <port> <screen|window> <monitor|->
// <cursor 0|1>" (asks the device there for a capture, as the capture page does), "fail-next" (this side's
// next capture fails), "keep <0|1>" (this side keeps the captures it sends), "pointer <x> <y>" (moves the
// pointer on this display), "add-monitor <name> <width> <height> <x> <y>" (defines a RandR monitor there on
// this display), "grab <monitor>" (a local capture of a monitor through the same capture service,
// answered "GRABBED <ms>"), "die" (this instance is killed, as a crash or the system would end
// it: no connection is closed in order), "ping". Lines out: "READY <port>", "GALLERY <path> <width>x<height>"
// for each item that joins the Gallery, "ERROR <text>" for each error snack bar, "LOG <network-log line>",
// "DONE <command>", "FAILED <error>".

#include "app/peer_wiring.h"
#include "app/platform_factory.h"
#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/reserve_capture_file.h"
#include "capture/platform/capture_service_x11.h"
#include "capture/platform/png_file_writer.h"
#include "capture/request/send_capture_request.h"
#include "capture/routes/upload_hooks.h"
#include "capture/transfer/upload_receiver.h"
#include "capture/transfer/upload_sender.h"
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/records/file_kinds.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "core/transfers/send_notifier.h"
#include "e2e/capture_peer_screen.h"
#include "e2e/legacy_png_encoder.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_clients.h"
#include "net/network_state/network_state_actions.h"
#include "net/network_state/network_state_notifier.h"
#include "net/pairing/pair_with_device.h"
#include "net/security/security_context_notifier.h"
#include "net/server/paired_device_lookup.h"
#include "net/server/server_hooks.h"
#include "net/server/server_notifier.h"
#include "support/bench_pictures.h"
#include "support/fake_user_interface_services.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/private_sway_session.h"
#include "support/private_xvfb.h"
#include "support/test_identity.h"

#include <QCommandLineParser>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include <signal.h>
#include <unistd.h>

using namespace Glintpane;

namespace {

// The process of this instance's X display, ended with the instance by "die".
qint64 displayProcess = 0;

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

    QCoro::Task<bool> captureScreen(QString imagePath, CaptureTarget target) override
    {
        if (std::exchange(failNext, false))
            co_return false;
        auto capture = m_real->captureScreen(std::move(imagePath), std::move(target));
        co_return co_await std::move(capture);
    }
    QCoro::Task<std::optional<QByteArray>> captureImage(CaptureTarget target) override
    {
        if (std::exchange(failNext, false))
            co_return std::nullopt;
        auto capture = m_real->captureImage(std::move(target));
        co_return co_await std::move(capture);
    }
    QCoro::Task<bool> isCaptureAllowed() override { return m_real->isCaptureAllowed(); }
    QCoro::Task<bool> requestCaptureAccess() override { return m_real->requestCaptureAccess(); }
    void openCapturePrefs() override { m_real->openCapturePrefs(); }
    int monitorCount() const override { return m_real->monitorCount(); }

private:
    std::unique_ptr<CaptureService> m_real;
};

// The X11 capture with the PNG encoder of earlier builds: the same grab, on a worker.
class LegacyEncoderCaptureService : public CaptureService
{
public:
    explicit LegacyEncoderCaptureService(std::unique_ptr<CaptureServiceX11> real) : m_real(std::move(real)) {}

    QCoro::Task<bool> captureScreen(QString imagePath, CaptureTarget target) override
    {
        const QFuture<Encoded> encoding = encode(target);
        Encoded encoded = co_await encoding;
        if (encoded.error.isEmpty()) {
            try {
                PngFileWriter::writeBytes(encoded.png, imagePath);
            } catch (const std::exception &error) {
                encoded.error = QString::fromUtf8(error.what());
            }
        }
        if (!encoded.error.isEmpty())
            say(QStringLiteral("FAILED legacy capture: ") + encoded.error);
        co_return encoded.error.isEmpty();
    }
    QCoro::Task<std::optional<QByteArray>> captureImage(CaptureTarget target) override
    {
        const QFuture<Encoded> encoding = encode(target);
        Encoded encoded = co_await encoding;
        if (!encoded.error.isEmpty()) {
            say(QStringLiteral("FAILED legacy capture: ") + encoded.error);
            co_return std::nullopt;
        }
        co_return std::move(encoded.png);
    }
    QCoro::Task<bool> isCaptureAllowed() override { return m_real->isCaptureAllowed(); }
    QCoro::Task<bool> requestCaptureAccess() override { return m_real->requestCaptureAccess(); }
    void openCapturePrefs() override { m_real->openCapturePrefs(); }
    int monitorCount() const override { return m_real->monitorCount(); }

private:
    struct Encoded
    {
        QByteArray png;
        QString error;
    };

    QFuture<Encoded> encode(const CaptureTarget &target) const
    {
        return QtConcurrent::run([real = m_real.get(), target] {
            try {
                const QImage image = real->grab(target);
                return Encoded{LegacyPngEncoder::encode(image.format() == QImage::Format_ARGB32
                                                            ? image
                                                            : image.convertToFormat(QImage::Format_RGB32)),
                               {}};
            } catch (const std::exception &error) {
                return Encoded{{}, QString::fromUtf8(error.what())};
            }
        });
    }

    std::unique_ptr<CaptureServiceX11> m_real;
};

// The capture job as it was before the upload took the encoded bytes: the file is
// written whole, announced, then read back and sent.
class EncodeThenSendJobs : public CaptureJobRunner
{
public:
    EncodeThenSendJobs(Container &container, std::shared_ptr<CaptureService> captures)
        : m_container(container), m_captures(std::move(captures))
    {
    }

    QCoro::Task<void> runCaptureJob(CaptureJobRequest request) override
    {
        const QDateTime time = QDateTime::currentDateTime();
        const Device target = deviceFromFavorite(request.favorite, request.senderAddress);
        const std::shared_ptr<UploadSender> sender = m_container.read(uploadSenderProvider);
        const QString pairId = request.favorite.pairId.value_or(QString());
        const ReservedCaptureName reserved(m_container, time);
        const QString path = reserved.path();
        QCoro::Task<bool> capturing =
            m_captures->captureScreen(path, CaptureTarget{.monitor = request.capture.monitor});
        sender->openUploadConnection(target);
        if (!co_await std::move(capturing)) {
            co_await sender->sendNotify(request.capture.captureId, pairId, target);
            co_return;
        }
        const QString name = QFileInfo(path).fileName();
        const QList<CrossFile> files{{.name = name,
                                      .fileType = fileTypeOf(name),
                                      .size = QFileInfo(path).size(),
                                      .path = path,
                                      .timestamp = time.toUTC()}};
        co_await sender->sendFiles(files, pairId, request.capture.captureId, target);
        deleteFileIfExists(path);
        if (m_container.read(sendProvider).contains(request.capture.captureId))
            co_await sender->sendNotify(request.capture.captureId, pairId, target);
    }

private:
    Container &m_container;
    std::shared_ptr<CaptureService> m_captures;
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

const QString kBenchScreenOption = QStringLiteral("bench-screen");
const QString kWaylandOption = QStringLiteral("wayland");
const QString kEncodeThenSendOption = QStringLiteral("encode-then-send");
const QString kLegacyEncoderOption = QStringLiteral("legacy-encoder");
const QString kAlsoPairedOption = QStringLiteral("also-paired");
const QString kReceiveFloorWindowOption = QStringLiteral("receive-floor-window-ms");

// "--also-paired IP,FINGERPRINT": the second saved device.
FavoriteDevice alsoPaired(const QString &given, qint64 port)
{
    return FavoriteDevice{.id = QStringLiteral("also-paired"),
                          .fingerprint = given.section(u',', 1, 1),
                          .ip = given.section(u',', 0, 0),
                          .port = port,
                          .alias = QStringLiteral("Also paired"),
                          .deviceType = DeviceType::linux,
                          .pairId = QStringLiteral("also-paired-back"),
                          .allowCapture = false};
}

// Upload hooks whose receiver judges the floor over shorter windows.
void useReceiveFloorWindow(ServerHooks &hooks, Container &container, std::chrono::milliseconds window)
{
    addUploadHooks(hooks, std::make_shared<UploadReceiver>(
                              container, UploadReceiver::Options{.watchdogInterval = window / 4,
                                                                 .floor = {.window = window}}));
}

// The benchmark's monitors: L 1920x1080 (primary) and R 3840x2160 beside it.
constexpr QRect kBenchLeft{0, 0, 1920, 1080};
constexpr QRect kBenchRight{1920, 0, 3840, 2160};

bool defineBenchMonitors()
{
    return std::system("xrandr --setmonitor R 3840/1016x2160/572+1920+0 none >/dev/null"
                       " && xrandr --setmonitor L 1920/508x1080/286+0+0 screen >/dev/null"
                       " && xrandr --output screen --primary") == 0;
}

// What --bench-screen paints: none, photo-like or desktop-like monitors.
enum class BenchScreen { none, photo, desktop };

// A private Xvfb with the two monitors; DISPLAY names it once it runs.
bool startDisplay(QProcess &xvfb, bool benchScreen)
{
    return startPrivateXvfb(xvfb,
                            benchScreen ? QStringLiteral("5760x2160x24") : QStringLiteral("3200x1080x24")) &&
           (benchScreen ? defineBenchMonitors() : TestMonitorsX11::define());
}

void paintScreen(TestScreenX11 &screen, BenchScreen benchScreen)
{
    if (benchScreen != BenchScreen::none) {
        const auto picture =
            benchScreen == BenchScreen::desktop ? &BenchPictures::desktopLike : &BenchPictures::photoLike;
        screen.addWindow(kBenchLeft.topLeft(), picture(kBenchLeft.size()));
        screen.addWindow(kBenchRight.topLeft(), picture(kBenchRight.size()));
        screen.addWindow(QRect(0, 1080, 1920, 1080), Qt::red);
        return;
    }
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

// For the benchmark: "STAMP announce <us>" when an upload is announced and "STAMP upload
// <us>" when its body starts, on the monotonic clock that every process here shares.
void sayRoadStamps(Container &container)
{
    QObject::connect(&container.entry(networkLogProvider), &SlotEntry::changed,
                     &container.entry(networkLogProvider), [&container] {
                         const QList<LogEntry> lines = container.read(networkLogProvider);
                         if (lines.isEmpty())
                             return;
                         const QString &line = lines.last().log;
                         const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count();
                         if (line.startsWith(QLatin1String("[TCP] Sending /PRE-UPLOAD ")))
                             say(QStringLiteral("STAMP announce %1").arg(us));
                         else if (line.startsWith(QLatin1String("[TCP] Uploading ")) &&
                                  line.contains(QLatin1String(" to ")))
                             say(QStringLiteral("STAMP upload %1").arg(us));
                     });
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
    const bool cursor = words.at(5) == QLatin1String("1");
    // As the capture page does: the setting is written when it changes, not per capture.
    if (container->read(settingsProvider).includeCursor != cursor)
        co_await container->notifier(settingsProvider).setIncludeCursor(cursor);
    const CaptureTarget target{.device = device,
                               .mode = words.at(3) == QLatin1String("window") ? CaptureMode::window
                                                                              : CaptureMode::screen,
                               .monitor = monitor,
                               .includeCursor = cursor};
    auto request = sendCaptureRequest(*container, saved, target);
    co_await std::move(request);
}

// "keep <0|1>": whether this side keeps the captures it sends ("save_remote_captures").
QCoro::Task<void> keep(Container *container, bool on)
{
    co_await container->notifier(settingsProvider).setSaveRemoteCaptures(on);
}

// "pair <ip> <port> <fingerprint>"
QCoro::Task<void> pair(Container *container, QStringList words)
{
    if (words.size() != 4)
        throw std::invalid_argument("pair <ip> <port> <fingerprint>");
    const Device device{.ip = words.at(1),
                        .port = words.at(2).toLongLong(),
                        .fingerprint = words.at(3),
                        .alias = words.at(1),
                        .deviceType = DeviceType::linux};
    co_await pairWithDevice(*container, device, false);
    const QList<FavoriteDevice> saved = container->read(persistenceProvider)->getFavorites();
    if (std::none_of(saved.begin(), saved.end(), [&device](const FavoriteDevice &favorite) {
            return favorite.fingerprint == device.fingerprint && favorite.pairId;
        }))
        throw std::runtime_error("not paired");
}

// "MEMORY <resident KiB> <peak resident KiB>", from the kernel's account of this process.
void sayMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 resident = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                resident = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    say(QStringLiteral("MEMORY %1 %2").arg(resident).arg(peak));
}

// The application's clients, but "capture", "notify" and "pre-upload" wait `silence` for
// a silent peer.
Override clientsWithRequestSilence(std::chrono::milliseconds silence)
{
    return Override{&httpClientsProvider, [silence](Container &container) -> std::unique_ptr<SlotEntry> {
                        return std::make_unique<ViewEntry<HttpClients>>(
                            container, [silence](ViewScope &scope) {
                                return HttpClients(scope.watch(securityContextProvider),
                                                   scope.read(endpointCacheProvider), silence);
                            });
                    }};
}

QCoro::Task<void> grab(std::shared_ptr<CaptureService> service, int monitor, QString path)
{
    QElapsedTimer clock;
    clock.start();
    auto capture = service->captureScreen(std::move(path), CaptureTarget{.monitor = monitor});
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
    parser.addOption({kBenchScreenOption, "1920x1080 and 3840x2160 monitors, photo-like or desktop-like.",
                      "content", "photo"});
    parser.addOption({kEncodeThenSendOption, "Send a capture only once its file is written."});
    parser.addOption({kLegacyEncoderOption, "Encode captures as earlier builds did."});
    parser.addOption({kWaylandOption, "A Wayland session of its own instead of an X display."});
    parser.addOption({"unpaired", "Know no device; listen for announcements and pair when told."});
    parser.addOption({"peer-port", "The other side's HTTPS port, when not --port.", "port"});
    parser.addOption({"listen", "Listen for announcements while paired too."});
    parser.addOption({kAlsoPairedOption, "A second paired device.", "ip,fingerprint"});
    parser.addOption({kReceiveFloorWindowOption, "The receive floor's window.", "ms"});
    parser.addOption({"request-silence-ms", "How long a request waits for a silent peer.", "ms"});
    parser.process(app);
    const bool server = parser.value("identity") != QLatin1String("client");
    const TestIdentity &identity = server ? TestIdentity::server() : TestIdentity::client();
    const TestIdentity &other = server ? TestIdentity::client() : TestIdentity::server();
    const qint64 port = parser.value("port").toLongLong();

    std::optional<TestScreenX11> screen;
    if (!parser.isSet(kWaylandOption)) {
        screen.emplace();
        paintScreen(*screen, !parser.isSet(kBenchScreenOption) ? BenchScreen::none
                             : parser.value(kBenchScreenOption) == QLatin1String("desktop")
                                 ? BenchScreen::desktop
                                 : BenchScreen::photo);
    }

    QTemporaryDir dir;
    auto persistence = peerPersistence(dir.path(), identity, port);
    persistence->setMdnsScan(false);
    if (!parser.isSet("unpaired")) {
        // Already paired: no discovery is needed to find the other side.
        persistence->setMulticastScan(parser.isSet("listen"));
        const qint64 peerPort = parser.isSet("peer-port") ? parser.value("peer-port").toLongLong() : port;
        QList<FavoriteDevice> favorites{otherSide(identity, other, parser.value("peer-ip"), peerPort)};
        if (parser.isSet(kAlsoPairedOption))
            favorites.append(alsoPaired(parser.value(kAlsoPairedOption), port));
        persistence->setFavorites(favorites);
    }

    std::unique_ptr<CaptureService> platformCaptures = PlatformFactory::captureService();
    if (parser.isSet(kLegacyEncoderOption)) {
        if (!dynamic_cast<CaptureServiceX11 *>(platformCaptures.get())) {
            say(QStringLiteral("FAILED the legacy encoder needs the X11 capture"));
            return 1;
        }
        platformCaptures = std::make_unique<LegacyEncoderCaptureService>(
            std::unique_ptr<CaptureServiceX11>(static_cast<CaptureServiceX11 *>(platformCaptures.release())));
    }
    auto captures = std::make_shared<FailOnRequestCaptureService>(std::move(platformCaptures));
    QList<Override> overrides = peerPlatformOverrides();
    overrides.append({
        persistenceProvider.overrideWith(persistence),
        deviceRawInfoProvider.overrideWith(DeviceInfo{DeviceType::linux, QStringLiteral("Linux"), 2}),
        uiServicesProvider.overrideWith(std::make_shared<PrintingUserInterfaceServices>()),
        serverHooksProvider.overrideWithBuilder([captures, &parser](Container &container) {
            ServerHooks hooks = buildServerHooksWith(container, captures);
            if (parser.isSet(kEncodeThenSendOption))
                hooks.captureJobs = std::make_shared<EncodeThenSendJobs>(container, captures);
            if (parser.isSet(kReceiveFloorWindowOption))
                useReceiveFloorWindow(
                    hooks, container,
                    std::chrono::milliseconds(parser.value(kReceiveFloorWindowOption).toLongLong()));
            return hooks;
        }),
    });
    if (parser.isSet("request-silence-ms"))
        overrides.append(clientsWithRequestSilence(
            std::chrono::milliseconds(parser.value("request-silence-ms").toLongLong())));
    Container container(overrides);
    sayGalleryItems(container);
    sayNetworkLog(container, &container.notifier(galleryProvider));
    if (parser.isSet(kBenchScreenOption))
        sayRoadStamps(container);
    startPeerServices(container);
    step(serveAndSayReady(&container), {});

    StdinCommands commands([&](const QString &command) {
        const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        if (verb == QLatin1String("pair")) {
            step(pair(&container, words), QStringLiteral("DONE pair"));
        } else if (verb == QLatin1String("capture")) {
            step(capture(&container, words), QStringLiteral("DONE capture"));
        } else if (verb == QLatin1String("keep") && words.size() == 2) {
            step(keep(&container, words.at(1) == QLatin1String("1")), QStringLiteral("DONE keep"));
        } else if (verb == QLatin1String("memory")) {
            sayMemory();
        } else if (verb == QLatin1String("fail-next")) {
            captures->failNext = true;
            say(QStringLiteral("DONE fail-next"));
        } else if (verb == QLatin1String("pointer") && words.size() == 3) {
            if (screen)
                screen->movePointer(QPoint(words.at(1).toInt(), words.at(2).toInt()));
            say(QStringLiteral("DONE pointer"));
        } else if (verb == QLatin1String("add-monitor") && words.size() == 6) {
            // A monitor defined at run time, as a user does with xrandr.
            const QString define =
                QStringLiteral("xrandr --setmonitor %1 %2/100x%3/100+%4+%5 none >/dev/null")
                    .arg(words.at(1), words.at(2), words.at(3), words.at(4), words.at(5));
            say(std::system(define.toLocal8Bit().constData()) == 0 ? QStringLiteral("DONE add-monitor")
                                                                   : QStringLiteral("FAILED add-monitor"));
        } else if (verb == QLatin1String("die")) {
            if (displayProcess > 0)
                ::kill(pid_t(displayProcess), SIGKILL);
            ::kill(::getpid(), SIGKILL);
        } else if (verb == QLatin1String("grab") && words.size() == 2) {
            step(grab(captures, words.at(1).toInt(), dir.filePath(QStringLiteral("grab.png"))), {});
        } else {
            say(QStringLiteral("FAILED unknown command: ") + command);
        }
    });
    return app.exec();
}

int main(int argc, char **argv)
{
    const auto given = [argc, argv](const QString &option) {
        return std::any_of(argv + 1, argv + argc, [&option](const char *argument) {
            const QByteArray given(argument), name = "--" + option.toLatin1();
            return given == name || given.startsWith(name + '=');
        });
    };
    if (given(kWaylandOption)) {
        PrivateSwaySession session;
        if (!session.start({{TestMonitorsX11::left.topLeft(), CapturePeerScreen::background(0)},
                            {TestMonitorsX11::right.topLeft(), CapturePeerScreen::background(1)}})) {
            say(QStringLiteral("FAILED no Wayland session: ") + session.error());
            return 1;
        }
        return runInstance(argc, argv);
    }
    QProcess xvfb;
    const bool benchScreen = given(kBenchScreenOption);
    if (!startDisplay(xvfb, benchScreen)) {
        say(QStringLiteral("FAILED no display: ") + QString::fromUtf8(xvfb.readAllStandardError()));
        return 1;
    }
    displayProcess = xvfb.processId();
    // The application lets go of the display before the display goes.
    const int status = runInstance(argc, argv);
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return status;
}
