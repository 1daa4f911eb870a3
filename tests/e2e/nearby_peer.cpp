// A whole instance for the namespace tests, composed as the application composes it
// (PlatformFactory::containerOverrides, addDiscoveryServerHooks, startDiscovery): a settings
// store of its own, a test identity, the HTTPS server, UDP multicast and DNS-SD on the
// host's own interfaces. It prints the nearby-devices list as it changes.
//
//   nearby_peer --identity server|client|fresh --port P [--multicast] [--mdns]
//               [--time-scale N | --manual-clock] [--small-rounds]
//
// Lines out: "READY <port>", "NEARBY <ip> <fingerprint>" for each device that joins the
// list, "GONE <ip>" for each that leaves it, "LOG <network-log line>", "DONE <command>".
// Commands in: "exit" (exit announcement), "stop-server", "scan-subnet" (scans the /24
// of this host's address and answers "SUBNET <ms> <devices listed> <max RSS KiB>"),
// "ping"; end of input ends it. "SCANNED" follows the first smart scan.
// --time-scale runs the nearby list's clock and timers N times faster, so the
// heartbeat's rules play out in seconds. --manual-clock stops the nearby list's clock
// and its heartbeat timer: "advance <seconds>" moves the clock on ("DONE advance"),
// "heartbeat" runs one round ("ROUND <devices listed>"). --small-rounds checks as many
// devices a round as on phones. --identity fresh makes a certificate of its own.

#include "app/platform_factory.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/services/silent_user_interface_services.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "net/nearby/discovery_wiring.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/network_state/network_state_actions.h"
#include "net/network_state/network_state_notifier.h"
#include "net/scan/scan_facade.h"
#include "net/security/security_context_generator.h"
#include "net/server/server_hooks.h"
#include "net/server/server_notifier.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/test_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace Glintpane;

namespace {

QCoro::Task<void> start(Container *container)
{
    startDiscovery(*container);
    const std::optional<ServerState> server =
        co_await container->notifier(serverProvider).startServerFromSettings();
    // The first reading of the addresses is a change: it starts the multicast listener.
    co_await container->dispatch(networkStateProvider, RefreshNetworkStateAction{});
    say(QStringLiteral("READY %1").arg(server ? server->port : 0));
    const std::shared_ptr<ScanFacade> scans = container->read(scanFacadeProvider);
    co_await scans->smartScan({.light = true});
    say(QStringLiteral("SCANNED"));
}

QCoro::Task<void> heartbeatRound(Container *container)
{
    NearbyDevicesNotifier &nearby = container->notifier(nearbyDevicesProvider);
    nearby.runHeartbeat();
    co_await nearby.heartbeatFinished();
    say(QStringLiteral("ROUND %1").arg(nearby.state().devices.size()));
}

QCoro::Task<void> scanOwnSubnet(Container *container)
{
    NearbyDevicesNotifier &nearby = container->notifier(nearbyDevicesProvider);
    const QString own = qEnvironmentVariable("GLINTPANE_NETNS_IP");
    const quint16 port = quint16(container->read(settingsProvider).port);
    QElapsedTimer clock;
    clock.start();
    co_await container->read(scanFacadeProvider)->scanSubnet({}, own, port);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    say(QStringLiteral("SUBNET %1 %2 %3")
            .arg(clock.elapsed())
            .arg(nearby.state().devices.size())
            .arg(usage.ru_maxrss));
}

// Prints each device that joins or leaves the list.
void watchNearby(Container &container)
{
    auto known = std::make_shared<QSet<QString>>();
    NearbyDevicesNotifier &nearby = container.notifier(nearbyDevicesProvider);
    container.listen(nearbyDevicesProvider, &nearby, [&nearby, known] {
        const OrderedMap<QString, Device> &devices = nearby.state().devices;
        for (const Device &device : devices) {
            if (!known->contains(device.ip))
                say(QStringLiteral("NEARBY %1 %2").arg(device.ip, device.fingerprint));
        }
        for (const QString &ip : std::as_const(*known)) {
            if (!devices.contains(ip))
                say(QStringLiteral("GONE ") + ip);
        }
        *known = QSet<QString>(devices.keys().cbegin(), devices.keys().cend());
    });
    sayNetworkLog(container, &nearby);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"identity", "server or client test identity.", "name", "server"});
    parser.addOption({"port", "HTTPS port.", "port", "41283"});
    parser.addOption({"multicast", "Discover by UDP multicast."});
    parser.addOption({"mdns", "Discover by DNS-SD."});
    parser.addOption({"time-scale", "Run the nearby list's clock faster.", "factor", "1"});
    parser.addOption({"manual-clock", "Move the nearby list's clock and run its rounds by command."});
    parser.addOption({"small-rounds", "Check as many devices a round as on phones."});
    parser.process(app);
    const TestIdentity &identity = TestIdentity::named(parser.value("identity"));
    const int scale = qMax(1, parser.value("time-scale").toInt());
    const bool manualClock = parser.isSet("manual-clock");
    const bool smallRounds = parser.isSet("small-rounds");
    auto offset = std::make_shared<std::chrono::seconds>(0);

    QTemporaryDir dir;
    auto persistence = peerPersistence(dir.path(), identity, parser.value("port").toLongLong());
    if (parser.value("identity") == QLatin1String("fresh")) {
        const StoredSecurityContext own = generateSecurityContext(QStringLiteral("Glintpane"));
        persistence->writeString(SettingsKeys::key, own.privateKey);
        persistence->writeString(SettingsKeys::cert, own.certificate);
        persistence->writeString(SettingsKeys::fingerprint, own.certificateHash);
    }
    persistence->setMulticastScan(parser.isSet("multicast"));
    persistence->setMdnsScan(parser.isSet("mdns"));

    QList<Override> overrides = PlatformFactory::containerOverrides();
    overrides.append({
        persistenceProvider.overrideWith(persistence),
        deviceRawInfoProvider.overrideWith(DeviceInfo{DeviceType::linux, QStringLiteral("Linux"), 1}),
        uiServicesProvider.overrideWith(std::make_shared<SilentUserInterfaceServices>()),
        serverHooksProvider.overrideWithBuilder([](Container &container) {
            ServerHooks hooks;
            addDiscoveryServerHooks(container, hooks);
            return hooks;
        }),
        nearbyDevicesProvider.overrideWith([scale, manualClock, smallRounds, offset] {
            NearbyDevicesNotifier::Options options;
            const NearbyTime origin = options.now();
            options.desktop = !smallRounds;
            if (manualClock) {
                options.now = [origin, offset] { return origin + *offset; };
                options.heartbeatInterval = std::chrono::hours(24);
                return std::make_unique<NearbyDevicesNotifier>(options);
            }
            options.now = [origin, scale, real = options.now] { return origin + (real() - origin) * scale; };
            options.heartbeatInterval /= scale;
            options.recheckDelay /= scale;
            return std::make_unique<NearbyDevicesNotifier>(options);
        }),
    });
    Container container(overrides);
    watchNearby(container);
    step(start(&container), {});

    StdinCommands commands([&container, offset](const QString &command) {
        if (command == QLatin1String("exit")) {
            step(container.notifier(nearbyDevicesProvider).announceExit(), QStringLiteral("DONE exit"));
        } else if (command == QLatin1String("scan-subnet")) {
            step(scanOwnSubnet(&container), {});
        } else if (command == QLatin1String("stop-server")) {
            step(container.notifier(serverProvider).stopServer(), QStringLiteral("DONE stop-server"));
        } else if (command.startsWith(QLatin1String("advance "))) {
            *offset += std::chrono::seconds(command.mid(8).toLongLong());
            say(QStringLiteral("DONE advance"));
        } else if (command == QLatin1String("heartbeat")) {
            step(heartbeatRound(&container), {});
        }
    });
    return app.exec();
}
