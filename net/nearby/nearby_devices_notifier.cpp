#include "net/nearby/nearby_devices_notifier.h"

#include "core/logging/logger.h"
#include "core/logging/network_log_provider.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_provider.h"
#include "core/startup/platform.h"
#include "core/transfers/send_provider.h"
#include "net/client/endpoint_cache.h"
#include "net/discovery/completion_latch.h"
#include "net/favorites/favorites_provider.h"
#include "net/favorites/update_favorite_endpoint_action.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/peer_probe_provider.h"
#include "net/scan/scan_limits.h"
#include "net/scan/scan_targets.h"
#include "net/server/server_provider.h"

#include <QPointer>

namespace {

const Logger &logger()
{
    static const Logger log(QStringLiteral("NearbyDevices"));
    return log;
}

bool isActive(SessionStatus status)
{
    return status == SessionStatus::waiting || status == SessionStatus::sending;
}

RecentEndpointTimes::Clock::time_point asTimePoint(qint64 micros)
{
    return RecentEndpointTimes::Clock::time_point(std::chrono::microseconds(micros));
}

QSet<QString> keysOf(const OrderedMap<QString, Device> &devices)
{
    return QSet<QString>(devices.keys().cbegin(), devices.keys().cend());
}

NearbyDevicesNotifier::Options productOptions()
{
    NearbyDevicesNotifier::Options options;
    options.desktop = isDesktop();
    return options;
}

} // namespace

NearbyDevicesNotifier::NearbyDevicesNotifier() : NearbyDevicesNotifier(productOptions())
{
}

NearbyDevicesNotifier::NearbyDevicesNotifier(Options options) : m_options(std::move(options))
{
}

NearbyDevicesNotifier::~NearbyDevicesNotifier()
{
    dispose();
}

NearbyDevicesState NearbyDevicesNotifier::init()
{
    m_heartbeatTimer.stop();
    m_heartbeatTimer.setInterval(m_options.heartbeatInterval);
    QObject::connect(&m_heartbeatTimer, &QTimer::timeout, this, &NearbyDevicesNotifier::runHeartbeat,
                     Qt::UniqueConnection);
    m_heartbeatTimer.start();
    return NearbyDevicesState{};
}

// --- the list ---------------------------------------------------------------------

void NearbyDevicesNotifier::addOrUpdateDevice(const Device &device)
{
    const qint64 at = now();
    m_contactTimes.insert(device.ip, at);
    HeartbeatRecord &record = recordOf(device.fingerprint);
    record.lastSuccess = at;
    record.lastCheck = at;
    record.failures = 0;
    dequeueRecheck(device.fingerprint);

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
        m_contactTimes.remove(old->ip);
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
    m_contactTimes.remove(ip);
    OrderedMap<QString, Device> next = state().devices;
    next.remove(ip);
    replaceDevices(next);
    dequeueRecheck(entry.fingerprint);
    m_records.remove(entry.fingerprint);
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
    if (fingerprint.isEmpty())
        return;
    const qint64 at = now();
    if (!m_lastPresenceSweep || at - *m_lastPresenceSweep >= kSweepSpacing) {
        m_lastPresenceSweep = at;
        sweepPresence(at);
    }
    HeartbeatRecord &record = recordOf(fingerprint);
    (source == PresenceSource::udp ? record.lastUdpSeen : record.lastMdnsSeen) = at;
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
    if (const auto record = m_records.find(key); record != m_records.end())
        record->lastMdnsSeen.reset();
    if (!device)
        return;
    m_recheckQueue.insert(device->fingerprint);
    runHeartbeat();
}

void NearbyDevicesNotifier::setScanningNow(bool scanning)
{
    setState(state().copyWith({.scanningNow = scanning}));
}

void NearbyDevicesNotifier::clearFoundDevices()
{
    m_contactTimes.clear();
    m_records.clear();
    m_recheckQueue.clear();
    cancelRecheck();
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

std::optional<qint64> NearbyDevicesNotifier::lastSuccessOf(const Device &device, qint64 at) const
{
    const auto record = m_records.constFind(device.fingerprint);
    std::optional<qint64> contact;
    if (const auto found = m_contactTimes.constFind(device.ip); found != m_contactTimes.constEnd())
        contact = *found;
    else if (record != m_records.constEnd())
        contact = record->lastSuccess;
    std::optional<qint64> presence;
    if (record != m_records.constEnd()) {
        const std::optional<qint64> latest = record->latestPresence();
        if (latest && at - *latest <= kRecentPresence)
            presence = latest;
    }
    if (contact && presence)
        return qMax(*contact, *presence);
    return contact ? contact : presence;
}

bool NearbyDevicesNotifier::isHeartbeatDue(const Device &device, qint64 at) const
{
    const auto record = m_records.constFind(device.fingerprint);
    if (record == m_records.constEnd())
        return true;
    const std::optional<qint64> success = lastSuccessOf(device, at);
    if (!success || at - *success > kStaleAfter || !record->lastCheck)
        return true;
    const std::optional<qint64> presence = record->latestPresence();
    const bool recentlySeen = presence && at - *presence <= kRecentPresence;
    return at - *record->lastCheck >= (recentlySeen ? kRecentCheckSpacing : kCheckSpacing);
}

std::optional<HeartbeatRecord> NearbyDevicesNotifier::heartbeatRecord(const QString &fingerprint) const
{
    const auto found = m_records.constFind(fingerprint);
    if (found == m_records.constEnd())
        return std::nullopt;
    return *found;
}

HeartbeatRecord &NearbyDevicesNotifier::recordOf(const QString &fingerprint)
{
    return m_records[fingerprint];
}

void NearbyDevicesNotifier::dequeueRecheck(const QString &fingerprint)
{
    if (m_recheckQueue.remove(fingerprint) && m_recheckQueue.isEmpty())
        cancelRecheck();
}

void NearbyDevicesNotifier::cancelRecheck()
{
    if (m_recheckTimer) {
        m_recheckTimer->stop();
        m_recheckTimer.release()->deleteLater();
    }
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

void NearbyDevicesNotifier::sweepPresence(qint64 at)
{
    QSet<QString> listed;
    for (const Device &device : state().devices)
        listed.insert(device.fingerprint);
    m_records.removeIf([&](const QHash<QString, HeartbeatRecord>::iterator &it) {
        if (listed.contains(it.key()))
            return false;
        const std::optional<qint64> presence = it.value().latestPresence();
        return !presence || at - *presence > kRecentPresence;
    });
}

void NearbyDevicesNotifier::pruneStaleDevices()
{
    const qint64 at = now();
    sweepPresence(at);
    if (state().devices.isEmpty())
        return;
    const QSet<QString> busy = busyPeerFingerprints();
    QList<Device> stale;
    for (const Device &device : state().devices) {
        if (busy.contains(device.fingerprint))
            continue;
        const std::optional<qint64> success = lastSuccessOf(device, at);
        if (!success || at - *success > kStaleAfter)
            stale.append(device);
    }
    if (stale.isEmpty())
        return;
    OrderedMap<QString, Device> next = state().devices;
    for (const Device &device : std::as_const(stale)) {
        m_contactTimes.remove(device.ip);
        m_records.remove(device.fingerprint);
        dequeueRecheck(device.fingerprint);
        next.remove(device.ip);
    }
    replaceDevices(next);
}

// --- heartbeat --------------------------------------------------------------------

void NearbyDevicesNotifier::runHeartbeat()
{
    if (m_heartbeat.isRunning()) {
        armRecheck();
        return;
    }
    startLogged(heartbeatFlight(), logger(), QStringLiteral("Heartbeat failed"));
}

QCoro::Task<void> NearbyDevicesNotifier::heartbeatFlight()
{
    const QPointer<NearbyDevicesNotifier> self(this);
    auto round = heartbeatRound();
    std::exception_ptr failure;
    try {
        co_await m_heartbeat.run(std::move(round));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        armRecheck();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> NearbyDevicesNotifier::heartbeatRound()
{
    if (state().scanningNow || m_quickScan.isRunning() || !serverRunning())
        co_return;
    pruneStaleDevices();
    if (state().devices.isEmpty())
        co_return;
    const qint64 at = now();
    const QSet<QString> busy = busyPeerFingerprints();
    QList<Device> candidates;
    for (const Device &device : state().devices) {
        if (!busy.contains(device.fingerprint))
            candidates.append(device);
    }
    const int limit = heartbeatLimit();
    QList<Device> batch;
    QSet<QString> queued;
    for (const Device &device : std::as_const(candidates)) {
        if (batch.size() < limit && m_recheckQueue.contains(device.fingerprint)) {
            batch.append(device);
            queued.insert(device.fingerprint);
        }
    }
    for (const Device &device : std::as_const(candidates)) {
        if (batch.size() >= limit)
            break;
        if (!queued.contains(device.fingerprint) && isHeartbeatDue(device, at))
            batch.append(device);
    }
    if (batch.isEmpty())
        co_return;

    QList<CheckRunner::Job> jobs;
    for (const Device &device : std::as_const(batch)) {
        jobs.append([this, device, at] {
            recordOf(device.fingerprint).lastCheck = at;
            return checkDevice(device);
        });
    }
    const QPointer<NearbyDevicesNotifier> self(this);
    const auto runner = startRunner<CheckResult>(limit, jobs, [self](const CheckResult &result) {
        if (self)
            self->recordHeartbeatResult(result);
    });
    co_await runner->finished();
}

void NearbyDevicesNotifier::recordHeartbeatResult(const CheckResult &result)
{
    const Device &device = result.device;
    HeartbeatRecord &record = recordOf(device.fingerprint);
    if (result.answer) {
        addOrUpdateDevice(*result.answer);
        return;
    }
    record.failures += 1;
    const qint64 at = now();
    const std::optional<qint64> success = lastSuccessOf(device, at);
    const bool stale = !success || at - *success > kStaleAfter;
    const std::optional<qint64> presence = record.latestPresence();
    const int threshold = presence && at - *presence <= kRecentPresence ? 2 : 1;
    if (record.failures < threshold && !stale)
        return;
    addLog(QStringLiteral("[TCP] Removed %1, %2 after %3 failed heartbeat checks")
               .arg(device.alias, device.ip)
               .arg(record.failures));
    removeDevice(device.ip);
}

void NearbyDevicesNotifier::armRecheck()
{
    if (m_recheckTimer)
        return;
    const QSet<QString> busy = busyPeerFingerprints();
    bool anyQueued = false;
    for (const Device &device : state().devices)
        anyQueued =
            anyQueued || (m_recheckQueue.contains(device.fingerprint) && !busy.contains(device.fingerprint));
    if (!anyQueued)
        return;
    m_recheckTimer = std::make_unique<QTimer>();
    m_recheckTimer->setSingleShot(true);
    m_recheckTimer->setInterval(m_options.recheckDelay);
    QObject::connect(m_recheckTimer.get(), &QTimer::timeout, this, [this] {
        cancelRecheck();
        runHeartbeat();
    });
    m_recheckTimer->start();
}

QCoro::Task<NearbyDevicesNotifier::CheckResult> NearbyDevicesNotifier::checkDevice(Device device)
{
    logger().fine(QStringLiteral("Checking ") + device.ip);
    const std::shared_ptr<PeerProbe> probe = container().read(peerProbeProvider);
    std::optional<Device> answer =
        co_await probe->fetchDevice(false, device.ip, quint16(device.port), device.fingerprint);
    co_return CheckResult{std::move(device), std::move(answer)};
}

// --- probes and verification -----------------------------------------------------

QCoro::Task<std::optional<Device>>
NearbyDevicesNotifier::probeAddress(QString ip, quint16 port, std::optional<QString> expectedFingerprint)
{
    logger().fine(QStringLiteral("Requesting ") + ip);
    const QPointer<NearbyDevicesNotifier> self(this);
    const std::shared_ptr<PeerProbe> probe = container().read(peerProbeProvider);
    const std::optional<Device> device = co_await probe->fetchDevice(false, ip, port, expectedFingerprint);
    if (device && self) {
        co_await updateSavedEndpoint(*device, ip, port);
    }
    co_return device;
}

QCoro::Task<std::optional<Device>>
NearbyDevicesNotifier::verifyAnnouncedEndpoint(QString ip, quint16 port, std::optional<QString> fingerprint)
{
    const QPointer<NearbyDevicesNotifier> self(this);
    const QString key = EndpointCache::endpointKey(ip, port);
    if (const std::shared_ptr<CompletionLatch> pending = m_pendingVerifications.value(key)) {
        co_await pending->wait();
        if (!self || !hasDeviceAt(ip))
            co_return std::nullopt;
        co_return checkCachedFingerprint(state().devices.value(ip), fingerprint);
    }
    const qint64 at = now();
    if (hasDeviceAt(ip) && state().devices.value(ip).port == port) {
        const auto last = m_verificationTimes.lastTime(key, asTimePoint(at));
        if (last && asTimePoint(at) - *last < kVerificationWindow)
            co_return checkCachedFingerprint(state().devices.value(ip), fingerprint);
    }
    const auto latch = std::make_shared<CompletionLatch>();
    m_pendingVerifications.insert(key, latch);
    m_verificationTimes.record(key, asTimePoint(at));
    std::optional<Device> result;
    try {
        result = co_await helloEndpoint(ip, port, fingerprint);
    } catch (const std::exception &e) {
        logger().fine(QStringLiteral("Verification of %1 failed").arg(key), QString::fromUtf8(e.what()));
    }
    if (self && m_pendingVerifications.value(key) == latch)
        m_pendingVerifications.remove(key);
    latch->finish();
    co_return result;
}

QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::helloEndpoint(QString ip, quint16 port,
                                                                        std::optional<QString> fingerprint)
{
    logger().fine(QStringLiteral("Sending /HELLO to ") + ip);
    const QPointer<NearbyDevicesNotifier> self(this);
    const std::shared_ptr<PeerProbe> probe = container().read(peerProbeProvider);
    const std::optional<Device> device = co_await probe->sendHello(fingerprint, ip, port);
    if (device && self) {
        addOrUpdateDevice(*device);
        co_await updateSavedEndpoint(*device, ip, port);
    }
    co_return device;
}

std::optional<Device>
NearbyDevicesNotifier::checkCachedFingerprint(const std::optional<Device> &listed,
                                              const std::optional<QString> &announced) const
{
    if (!listed || !announced || listed->fingerprint.compare(*announced, Qt::CaseInsensitive) == 0)
        return listed;
    addLog(QStringLiteral("[TCP] Ignored cached device fingerprint mismatch from %1: expected %2, got %3")
               .arg(listed->ip, *announced, listed->fingerprint));
    return std::nullopt;
}

QCoro::Task<bool> NearbyDevicesNotifier::checkReachable(Device device)
{
    const QPointer<NearbyDevicesNotifier> self(this);
    const std::optional<Device> answer =
        co_await probeAddress(device.ip, quint16(device.port), device.fingerprint);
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
        co_await container().dispatch(
            favoritesProvider, UpdateFavoriteEndpointAction{device.fingerprint, device.alias, ip, port});
    } catch (const std::exception &e) {
        logger().warning(QStringLiteral("Failed to update the saved device at ") + ip,
                         QString::fromUtf8(e.what()));
    }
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
        if (m_heartbeat.isRunning()) {
            co_await m_heartbeat.wait();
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

QCoro::Task<void> NearbyDevicesNotifier::scanSubnet(QSet<QString> excluded, QString address, quint16 port,
                                                    std::optional<int> concurrency)
{
    if (state().runningIps.contains(address))
        co_return;
    QSet<QString> running = state().runningIps;
    running.insert(address);
    setState(state().copyWith({.runningIps = running}));

    QList<ProbeRunner::Job> jobs;
    for (const QString &target : subnetTargets(address, excluded, keysOf(state().devices))) {
        jobs.append([this, target, port]() -> QCoro::Task<std::optional<Device>> {
            if (hasDeviceAt(target))
                return [](std::optional<Device> none) -> QCoro::Task<std::optional<Device>> {
                    co_return none;
                }(std::nullopt);
            return probeAddress(target, port);
        });
    }
    if (const std::shared_ptr<ProbeRunner> previous = m_subnetRunners.value(address))
        previous->cancel();
    const QPointer<NearbyDevicesNotifier> self(this);
    const auto runner = startRunner<std::optional<Device>>(concurrency.value_or(scanConcurrency()), jobs,
                                                           [self](const std::optional<Device> &device) {
                                                               if (self && device)
                                                                   self->addOrUpdateDevice(*device);
                                                           });
    m_subnetRunners.insert(address, runner);
    co_await runner->finished();
    if (!self)
        co_return;
    running = state().runningIps;
    running.remove(address);
    setState(state().copyWith({.runningIps = running}));
}

QCoro::Task<bool> NearbyDevicesNotifier::scanCustomRange(QSet<QString> excluded, quint16 port, QString range)
{
    const std::optional<IpRange> bounds = parseIpRange(range);
    if (!bounds) {
        addLog(QStringLiteral("[Scan] Invalid IP range \"%1\": expected a.b.c.d-e or a.b.c.d-a.b.c.e")
                   .arg(range));
        co_return false;
    }
    if (bounds->size() > kMaxCustomRangeAddresses) {
        addLog(QStringLiteral("[Scan] IP range \"%1\" has %2 addresses; at most %3 are scanned")
                   .arg(range)
                   .arg(bounds->size())
                   .arg(kMaxCustomRangeAddresses));
        co_return false;
    }
    const QStringList targets = customRangeTargets(*bounds, excluded, keysOf(state().devices));
    if (targets.isEmpty())
        co_return false;
    QList<ProbeRunner::Job> jobs;
    for (const QString &target : targets)
        jobs.append([this, target, port] { return probeAddress(target, port); });
    co_await runProbes(jobs);
    co_return true;
}

QCoro::Task<void> NearbyDevicesNotifier::probeSavedDevices(QList<FavoriteDevice> saved)
{
    QList<ProbeRunner::Job> jobs;
    for (const FavoriteDevice &device : savedDeviceTargets(saved, keysOf(state().devices))) {
        jobs.append(
            [this, device] { return probeAddress(device.ip, quint16(device.port), device.fingerprint); });
    }
    if (jobs.isEmpty())
        co_return;
    co_await runProbes(jobs);
}

QCoro::Task<void> NearbyDevicesNotifier::runProbes(QList<ProbeRunner::Job> jobs)
{
    const QPointer<NearbyDevicesNotifier> self(this);
    const auto runner = startRunner<std::optional<Device>>(scanConcurrency(), jobs,
                                                           [self](const std::optional<Device> &device) {
                                                               if (self && device)
                                                                   self->addOrUpdateDevice(*device);
                                                           });
    co_await runner->finished();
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
    co_await multicast->sendAnnouncement({.force = false, .exit = true, .repeat = false});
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
    m_heartbeatTimer.stop();
    cancelRecheck();
    for (const std::weak_ptr<ScanRunnerBase> &live : m_liveRunners) {
        if (const std::shared_ptr<ScanRunnerBase> runner = live.lock())
            runner->cancel();
    }
    m_liveRunners.clear();
    m_subnetRunners.clear();
}
