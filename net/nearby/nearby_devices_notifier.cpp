#include "net/nearby/nearby_devices_notifier.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/network_log_notifier.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/platform.h"
#include "core/transfers/send_notifier.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/peer_probe.h"
#include "net/network_state/local_address_reader.h"
#include "net/network_state/network_address_source.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_notifier.h"

#include <QPointer>

#include <algorithm>

namespace Glintpane {

namespace {

const Logger &logger()
{
    static const Logger &log = Loggers::nearbyDevices();
    return log;
}

bool isActive(SessionStatus status)
{
    return status == SessionStatus::waiting || status == SessionStatus::sending;
}

NearbyDevicesNotifier::Options productOptions()
{
    NearbyDevicesNotifier::Options options;
    options.desktop = isDesktop();
    return options;
}

// The networks an announcement may name a host on: those of the interface list, and
// every other address of this device (one on loopback's interface too) as a /32: its
// own, and no neighbour's.
QList<NetworkInterfaceAddress> announcementNetworks(NetworkAddressSource &source)
{
    QList<NetworkInterfaceAddress> networks = readInterfaceList(source);
    QList<NetworkInterfaceAddress> everyAddress;
    try {
        everyAddress = source.platformInterfaceAddresses();
    } catch (const std::exception &) {
        // The interface list alone tells the own addresses then.
    }
    for (NetworkInterfaceAddress &entry : everyAddress) {
        entry.prefixLength = 32;
        networks.append(entry);
    }
    return networks;
}

} // namespace

NearbyDevicesNotifier::NearbyDevicesNotifier() : NearbyDevicesNotifier(productOptions())
{
}

NearbyDevicesNotifier::NearbyDevicesNotifier(Options options) : m_options(std::move(options))
{
    m_heartbeat = std::make_unique<NearbyHeartbeat>(
        NearbyHeartbeat::Host{
            .now = [this] { return now(); },
            .devices = [this] { return state().devices.values(); },
            .busyFingerprints = [this] { return busyPeerFingerprints(); },
            .mayRun = [this] { return !state().scanningNow && !m_quickScan.isRunning() && serverRunning(); },
            .prune = [this] { pruneStaleDevices(); },
            .check = [this](Device device) { return checkDevice(std::move(device)); },
            .answered = [this](const Device &answer) { addOrUpdateDevice(answer); },
            .failed =
                [this](const Device &device, int failures) {
                    addLog(QStringLiteral("[TCP] Removed %1, %2 after %3 failed heartbeat checks")
                               .arg(device.alias, device.ip)
                               .arg(failures));
                    removeDevice(device.ip);
                },
            .startRunner =
                [this](int limit, QList<CheckRunner::Job> jobs, std::function<void(CheckResult)> onResult) {
                    return startRunner<CheckResult>(limit, std::move(jobs), std::move(onResult));
                },
        },
        NearbyHeartbeat::Timing{.interval = m_options.heartbeatInterval,
                                .recheckDelay = m_options.recheckDelay,
                                .limit = heartbeatLimit()});
    m_verifier = std::make_unique<EndpointVerifier>(EndpointVerifier::Hooks{
        .now = [this] { return now(); },
        .listedAt = [this](const QString &ip) -> std::optional<Device> {
            if (!hasDeviceAt(ip))
                return std::nullopt;
            return state().devices.value(ip);
        },
        .hello =
            [this](QString ip, quint16 port, std::optional<QString> fingerprint) {
                return helloEndpoint(std::move(ip), port, std::move(fingerprint));
            },
        .log = [this](const QString &line) { addLog(line); },
        .pause = [this](std::chrono::milliseconds pause) { return m_options.pause(pause); },
        .mayRetry = [this](const QString &ip) { return admitsAnnouncement(ip, ip); },
    });
}

NearbyDevicesNotifier::~NearbyDevicesNotifier()
{
    dispose();
}

NearbyDevicesState NearbyDevicesNotifier::init()
{
    m_heartbeat->start();
    return NearbyDevicesState{};
}

// --- the list ---------------------------------------------------------------------

void NearbyDevicesNotifier::addOrUpdateDevice(const Device &device)
{
    m_heartbeat->recordContact(device);

    const OrderedMap<QString, Device> &devices = state().devices;
    std::optional<Device> old;
    for (const Device &listed : devices) {
        if (listed.fingerprint == device.fingerprint) {
            old = listed;
            break;
        }
    }
    if (old && *old == device)
        return;
    OrderedMap<QString, Device> next = devices;
    if (old && old->ip != device.ip) {
        m_heartbeat->forgetAddress(old->ip);
        next.remove(old->ip);
        next.insert(device.ip, device);
        replaceDevices(next);
        addLog(QStringLiteral("[TCP] Updated %1, %2 => %3").arg(device.alias, old->ip, device.ip));
        return;
    }
    next.insert(device.ip, device);
    replaceDevices(next);
    addLog((old ? QStringLiteral("[TCP] Updated %1, %2") : QStringLiteral("[TCP] Discovered %1, %2"))
               .arg(device.alias, device.ip));
}

bool NearbyDevicesNotifier::removeDevice(const QString &ip, const std::optional<QString> &expectedFingerprint)
{
    if (!state().devices.contains(ip))
        return false;
    const Device entry = state().devices.value(ip);
    if (expectedFingerprint && expectedFingerprint->compare(entry.fingerprint, Qt::CaseInsensitive) != 0) {
        addLog(QStringLiteral("[UDP] Ignored exit announcement from %1 with mismatched fingerprint").arg(ip));
        return false;
    }
    OrderedMap<QString, Device> next = state().devices;
    next.remove(ip);
    replaceDevices(next);
    m_heartbeat->forget(ip, entry.fingerprint);
    return true;
}

std::optional<Device>
NearbyDevicesNotifier::deviceByFingerprint(const std::optional<QString> &fingerprint) const
{
    if (!fingerprint || fingerprint->isEmpty())
        return std::nullopt;
    for (const Device &device : state().devices) {
        if (device.fingerprint.compare(*fingerprint, Qt::CaseInsensitive) == 0)
            return device;
    }
    return std::nullopt;
}

void NearbyDevicesNotifier::markPresence(const QString &fingerprint, PresenceSource source)
{
    m_heartbeat->markPresence(fingerprint, source);
}

void NearbyDevicesNotifier::onMdnsServiceLost(const QString &fingerprint, const QString &ip, quint16 port)
{
    std::optional<Device> device = deviceByFingerprint(fingerprint);
    if (!device) {
        for (const Device &listed : state().devices) {
            if (listed.ip == ip && listed.port == port) {
                device = listed;
                break;
            }
        }
    }
    const QString key = device ? device->fingerprint : fingerprint;
    if (key.isEmpty())
        return;
    m_heartbeat->mdnsLost(key, device.has_value());
}

void NearbyDevicesNotifier::setScanningNow(bool scanning)
{
    setState(state().copyWith({.scanningNow = scanning}));
}

void NearbyDevicesNotifier::clearFoundDevices()
{
    m_heartbeat->clear();
    replaceDevices({});
}

QSet<QString> NearbyDevicesNotifier::busyPeerFingerprints() const
{
    QSet<QString> busy;
    if (const std::optional<ServerState> server = container().read(serverProvider)) {
        if (server->session && isActive(server->session->status))
            busy.insert(server->session->sender.fingerprint);
    }
    for (const SendSessionState &session : container().read(sendProvider)) {
        if (isActive(session.status))
            busy.insert(session.target.fingerprint);
    }
    return busy;
}

void NearbyDevicesNotifier::replaceDevices(const OrderedMap<QString, Device> &devices)
{
    setState(state().copyWith({.devices = devices}));
}

void NearbyDevicesNotifier::addLog(const QString &line) const
{
    container().notifier(networkLogProvider).addLog(line);
}

bool NearbyDevicesNotifier::serverRunning() const
{
    return container().read(serverProvider).has_value();
}

void NearbyDevicesNotifier::pruneStaleDevices()
{
    const QList<Device> stale = m_heartbeat->takeStaleDevices();
    if (stale.isEmpty())
        return;
    OrderedMap<QString, Device> next = state().devices;
    for (const Device &device : stale)
        next.remove(device.ip);
    replaceDevices(next);
}

// --- heartbeat --------------------------------------------------------------------

QCoro::Task<NearbyDevicesNotifier::CheckResult> NearbyDevicesNotifier::checkDevice(Device device)
{
    logger().fine([&] { return QStringLiteral("Checking ") + device.ip; });
    const std::shared_ptr<PeerProbe> probe = container().read(peerProbeProvider);
    const quint16 port = quint16(device.port);
    std::optional<Device> answer = co_await probe->fetchDevice(false, device.ip, port, device.fingerprint);
    co_return CheckResult{std::move(device), std::move(answer)};
}

// --- probes and verification -----------------------------------------------------

QCoro::Task<std::optional<Device>>
NearbyDevicesNotifier::probeAddress(QString ip, quint16 port, std::optional<QString> expectedFingerprint)
{
    logger().fine([&] { return QStringLiteral("Requesting ") + ip; });
    const QPointer<NearbyDevicesNotifier> self(this);
    const std::shared_ptr<PeerProbe> probe = container().read(peerProbeProvider);
    const std::optional<Device> device = co_await probe->fetchDevice(false, ip, port, expectedFingerprint);
    if (device && self) {
        co_await updateSavedEndpoint(*device, ip, port);
    }
    co_return device;
}

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::helloEndpoint(QString ip, quint16 port,
                                                                        std::optional<QString> fingerprint)
{
    logger().fine([&] { return QStringLiteral("Sending /HELLO to ") + ip; });
    const QPointer<NearbyDevicesNotifier> self(this);
    const std::shared_ptr<PeerProbe> probe = container().read(peerProbeProvider);
    const std::optional<Device> device = co_await probe->sendHello(fingerprint, ip, port);
    if (device && self) {
        addOrUpdateDevice(*device);
        co_await updateSavedEndpoint(*device, ip, port);
    }
    co_return device;
}

QCoro::Task<bool> NearbyDevicesNotifier::checkReachable(Device device)
{
    const QPointer<NearbyDevicesNotifier> self(this);
    const quint16 port = quint16(device.port);
    const std::optional<Device> answer = co_await probeAddress(device.ip, port, device.fingerprint);
    if (!self)
        co_return answer.has_value();
    if (!answer) {
        removeDevice(device.ip);
        co_return false;
    }
    addOrUpdateDevice(*answer);
    co_return true;
}

// Where a saved device was seen; a failed write of the store is logged, not passed on:
// the probe itself succeeded.
QCoro::Task<void> NearbyDevicesNotifier::updateSavedEndpoint(Device device, QString ip, quint16 port)
{
    try {
        UpdateFavoriteEndpointAction update{device.fingerprint, device.alias, ip, port};
        co_await container().dispatch(favoritesProvider, std::move(update));
    } catch (const std::exception &e) {
        logger().warning(QStringLiteral("Failed to update the saved device at ") + ip,
                         QString::fromUtf8(e.what()));
    }
}

// --- what announcements may cost ---------------------------------------------------

bool NearbyDevicesNotifier::admitsAnnouncement(const QString &sender, const QString &candidate)
{
    if (!m_announcements) {
        const std::shared_ptr<NetworkAddressSource> source = container().read(networkAddressSourceProvider);
        m_announcements =
            std::make_unique<AnnouncementGate>([source] { return announcementNetworks(*source); });
    }
    return m_announcements->admits(sender, candidate);
}

QCoro::Task<bool> NearbyDevicesNotifier::removeOnExitAnnouncement(QString ip, QString fingerprint)
{
    const std::optional<Device> listed = deviceAt(ip);
    const QList<FavoriteDevice> favorites = container().read(favoritesProvider);
    const bool saved = listed && listed->fingerprint.compare(fingerprint, Qt::CaseInsensitive) == 0 &&
                       std::any_of(favorites.cbegin(), favorites.cend(), [&listed](const FavoriteDevice &f) {
                           return f.fingerprint.compare(listed->fingerprint, Qt::CaseInsensitive) == 0;
                       });
    if (!saved)
        co_return removeDevice(ip, fingerprint);
    // One check at a time per address, however many exits arrive meanwhile.
    if (m_exitChecks.contains(ip))
        co_return false;
    m_exitChecks.insert(ip);
    const QPointer<NearbyDevicesNotifier> self(this);
    const bool reachable = co_await checkReachable(*listed);
    if (self)
        m_exitChecks.remove(ip);
    co_return !reachable;
}

// --- scans --------------------------------------------------------------------------

QCoro::Task<void> NearbyDevicesNotifier::runQuickScan(bool force)
{
    const QPointer<NearbyDevicesNotifier> self(this);
    while (true) {
        if (m_quickScan.isRunning()) {
            co_await m_quickScan.wait();
            co_return;
        }
        if (m_heartbeat->isRunning()) {
            co_await m_heartbeat->finished();
            if (!self)
                co_return;
            continue;
        }
        if (!force && m_lastQuickScanEnd && now() - *m_lastQuickScanEnd < kQuickScanCoolDown)
            co_return;
        auto pass = quickScanPass();
        std::exception_ptr failure;
        try {
            co_await m_quickScan.run(std::move(pass));
        } catch (...) {
            failure = std::current_exception();
        }
        if (self)
            m_lastQuickScanEnd = now();
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
}

QCoro::Task<void> NearbyDevicesNotifier::quickScanPass()
{
    pruneStaleDevices();
    const QSet<QString> busy = busyPeerFingerprints();
    QList<CheckRunner::Job> jobs;
    for (const Device &device : state().devices) {
        if (!busy.contains(device.fingerprint))
            jobs.append([this, device] { return checkDevice(device); });
    }
    if (jobs.isEmpty())
        co_return;
    const QPointer<NearbyDevicesNotifier> self(this);
    const auto runner = startRunner<CheckResult>(scanConcurrency(), jobs, [self](const CheckResult &result) {
        if (!self)
            return;
        if (result.answer)
            self->addOrUpdateDevice(*result.answer);
        else
            self->removeDevice(result.device.ip);
    });
    co_await runner->finished();
}

QCoro::Task<void> NearbyDevicesNotifier::runProbes(QList<ProbeRunner::Job> jobs,
                                                   std::optional<int> concurrency,
                                                   std::optional<QString> subnet)
{
    if (subnet) {
        if (const std::shared_ptr<ProbeRunner> previous = m_subnetRunners.value(*subnet))
            previous->cancel();
        setSubnetRunning(*subnet, true);
    }
    const QPointer<NearbyDevicesNotifier> self(this);
    const auto runner = startRunner<std::optional<Device>>(concurrency.value_or(scanConcurrency()), jobs,
                                                           [self](const std::optional<Device> &device) {
                                                               if (self && device)
                                                                   self->addOrUpdateDevice(*device);
                                                           });
    if (subnet)
        m_subnetRunners.insert(*subnet, runner);
    co_await runner->finished();
    if (self && subnet)
        setSubnetRunning(*subnet, false);
}

void NearbyDevicesNotifier::setSubnetRunning(const QString &subnet, bool running)
{
    QSet<QString> next = state().runningIps;
    if (running)
        next.insert(subnet);
    else
        next.remove(subnet);
    setState(state().copyWith({.runningIps = next}));
}

// --- announcements ------------------------------------------------------------------

void NearbyDevicesNotifier::announceViaMulticast(bool force, bool repeat)
{
    const std::shared_ptr<MulticastService> multicast = container().read(multicastServiceProvider);
    startLogged(multicast->sendAnnouncement({.force = force, .exit = false, .repeat = repeat}), logger(),
                QStringLiteral("Announcement failed"));
}

QCoro::Task<void> NearbyDevicesNotifier::announceExit()
{
    const std::shared_ptr<MulticastService> multicast = container().read(multicastServiceProvider);
    const AnnouncementOptions exit{.force = false, .exit = true, .repeat = false};
    co_await multicast->sendAnnouncement(exit);
}

QCoro::Task<bool> NearbyDevicesNotifier::restartMulticast()
{
    const std::shared_ptr<MulticastService> multicast = container().read(multicastServiceProvider);
    multicast->clearInterfaceCache();
    if (!state().discoverable || !container().read(settingsProvider).multicastScan) {
        co_await multicast->stopMulticastListener();
        co_return false;
    }
    startLogged(multicast->startMulticastListener(), logger(), QStringLiteral("Multicast listener failed"));
    if (serverRunning()) {
        const QPointer<NearbyDevicesNotifier> self(this);
        co_await runQuickScan(false);
        if (self)
            startLogged(multicast->sendAnnouncement({.force = true, .exit = false, .repeat = false}),
                        logger(), QStringLiteral("Announcement failed"));
    }
    co_return true;
}

QCoro::Task<void> NearbyDevicesNotifier::onNetworkStateChanged()
{
    const QPointer<NearbyDevicesNotifier> self(this);
    const bool listening = co_await restartMulticast();
    if (!listening && self)
        co_await runQuickScan(false);
}

void NearbyDevicesNotifier::dispose()
{
    m_heartbeat->stop();
    for (const std::weak_ptr<ScanRunnerBase> &live : m_liveRunners) {
        if (const std::shared_ptr<ScanRunnerBase> runner = live.lock())
            runner->cancel();
    }
    m_liveRunners.clear();
    m_subnetRunners.clear();
}

const NotifierSlot<NearbyDevicesNotifier> nearbyDevicesProvider{"nearbyDevicesProvider"};

} // namespace Glintpane
