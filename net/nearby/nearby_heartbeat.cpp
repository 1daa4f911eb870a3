#include "net/nearby/nearby_heartbeat.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"

#include <QPointer>

#include <algorithm>

namespace Glintpane {

NearbyHeartbeat::NearbyHeartbeat(Host host, Timing timing) : m_host(std::move(host)), m_timing(timing)
{
}

NearbyHeartbeat::~NearbyHeartbeat()
{
    stop();
}

void NearbyHeartbeat::start()
{
    m_timer.stop();
    m_timer.setInterval(m_timing.interval);
    QObject::connect(&m_timer, &QTimer::timeout, this, &NearbyHeartbeat::run, Qt::UniqueConnection);
    m_timer.start();
}

void NearbyHeartbeat::stop()
{
    m_timer.stop();
    cancelRecheck();
}

void NearbyHeartbeat::recordContact(const Device &device)
{
    const NearbyTime at = m_host.now();
    m_contactTimes.insert(device.ip, at);
    HeartbeatRecord &record = recordOf(device.fingerprint);
    record.lastSuccess = at;
    record.lastCheck = at;
    record.failures = 0;
    dequeueRecheck(device.fingerprint);
}

void NearbyHeartbeat::forget(const QString &ip, const QString &fingerprint)
{
    m_contactTimes.remove(ip);
    dequeueRecheck(fingerprint);
    m_records.remove(fingerprint);
}

void NearbyHeartbeat::markPresence(const QString &fingerprint, PresenceSource source)
{
    if (fingerprint.isEmpty())
        return;
    const NearbyTime at = m_host.now();
    if (!m_lastPresenceSweep || at - *m_lastPresenceSweep >= kSweepSpacing) {
        m_lastPresenceSweep = at;
        sweepPresence(at);
    }
    // Only a device that proved itself has a record: what an announcement claims makes
    // none.
    const auto record = m_records.find(fingerprint);
    if (record == m_records.end())
        return;
    (source == PresenceSource::udp ? record->lastUdpSeen : record->lastMdnsSeen) = at;
}

void NearbyHeartbeat::mdnsLost(const QString &fingerprint, bool listed)
{
    if (const auto record = m_records.find(fingerprint); record != m_records.end())
        record->lastMdnsSeen.reset();
    if (!listed)
        return;
    m_recheckQueue.insert(fingerprint);
    run();
}

void NearbyHeartbeat::clear()
{
    m_contactTimes.clear();
    m_records.clear();
    m_recheckQueue.clear();
    cancelRecheck();
}

QList<Device> NearbyHeartbeat::takeStaleDevices()
{
    const NearbyTime at = m_host.now();
    sweepPresence(at);
    const QList<Device> devices = m_host.devices();
    if (devices.isEmpty())
        return {};
    const QSet<QString> busy = m_host.busyFingerprints();
    QList<Device> stale;
    for (const Device &device : devices) {
        if (busy.contains(device.fingerprint))
            continue;
        const std::optional<NearbyTime> success = lastSuccessOf(device, at);
        if (!success || at - *success > kStaleAfter)
            stale.append(device);
    }
    for (const Device &device : std::as_const(stale))
        forget(device.ip, device.fingerprint);
    return stale;
}

std::optional<NearbyTime> NearbyHeartbeat::lastSuccessOf(const Device &device, NearbyTime at) const
{
    const auto record = m_records.constFind(device.fingerprint);
    std::optional<NearbyTime> contact;
    if (const auto found = m_contactTimes.constFind(device.ip); found != m_contactTimes.constEnd())
        contact = *found;
    else if (record != m_records.constEnd())
        contact = record->lastSuccess;
    std::optional<NearbyTime> presence;
    if (record != m_records.constEnd()) {
        const std::optional<NearbyTime> latest = record->latestPresence();
        if (latest && at - *latest <= kRecentPresence)
            presence = latest;
    }
    if (contact && presence)
        return qMax(*contact, *presence);
    return contact ? contact : presence;
}

bool NearbyHeartbeat::isDue(const Device &device, NearbyTime at) const
{
    const auto record = m_records.constFind(device.fingerprint);
    if (record == m_records.constEnd())
        return true;
    const std::optional<NearbyTime> success = lastSuccessOf(device, at);
    if (!success || at - *success > kStaleAfter || !record->lastCheck)
        return true;
    const std::optional<NearbyTime> presence = record->latestPresence();
    const bool recentlySeen = presence && at - *presence <= kRecentPresence;
    return at - *record->lastCheck >= (recentlySeen ? kRecentCheckSpacing : kCheckSpacing);
}

std::optional<HeartbeatRecord> NearbyHeartbeat::record(const QString &fingerprint) const
{
    const auto found = m_records.constFind(fingerprint);
    if (found == m_records.constEnd())
        return std::nullopt;
    return *found;
}

void NearbyHeartbeat::sweepPresence(NearbyTime at)
{
    QSet<QString> listed;
    for (const Device &device : m_host.devices())
        listed.insert(device.fingerprint);
    m_records.removeIf([&](const QHash<QString, HeartbeatRecord>::iterator &it) {
        if (listed.contains(it.key()))
            return false;
        const std::optional<NearbyTime> presence = it.value().latestPresence();
        return !presence || at - *presence > kRecentPresence;
    });
}

void NearbyHeartbeat::dequeueRecheck(const QString &fingerprint)
{
    if (m_recheckQueue.remove(fingerprint) && m_recheckQueue.isEmpty())
        cancelRecheck();
}

void NearbyHeartbeat::cancelRecheck()
{
    if (m_recheckTimer) {
        m_recheckTimer->stop();
        m_recheckTimer.release()->deleteLater();
    }
}

void NearbyHeartbeat::run()
{
    if (m_flight.isRunning()) {
        armRecheck();
        return;
    }
    static const Logger &logger = Loggers::nearbyDevices();
    startLogged(flight(), logger, QStringLiteral("Heartbeat failed"));
}

QCoro::Task<void> NearbyHeartbeat::flight()
{
    const QPointer<NearbyHeartbeat> self(this);
    auto pass = round();
    std::exception_ptr failure;
    try {
        co_await m_flight.run(std::move(pass));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        armRecheck();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> NearbyHeartbeat::round()
{
    if (!m_host.mayRun())
        co_return;
    m_host.prune();
    const QList<Device> devices = m_host.devices();
    if (devices.isEmpty())
        co_return;
    const NearbyTime at = m_host.now();
    const QList<Device> batch = chooseBatch(devices, at);
    if (batch.isEmpty())
        co_return;
    // However many a round checks, no more than `limit` at a time.
    const int limit = m_timing.limit;

    // The host's runner is cancelled before the heartbeat goes, so no job starts after.
    QList<CheckRunner::Job> jobs;
    for (const Device &device : std::as_const(batch)) {
        jobs.append([this, device, at] {
            recordOf(device.fingerprint).lastCheck = at;
            return m_host.check(device);
        });
    }
    const QPointer<NearbyHeartbeat> self(this);
    const auto runner = m_host.startRunner(limit, jobs, [self](const CheckResult &result) {
        if (self)
            self->recordResult(result);
    });
    co_await runner->finished();
}

int NearbyHeartbeat::checksPerRound(qsizetype candidates) const
{
    // Round the whole list within half the stale window (20 rounds of 15 s), so that a
    // round skipped for a scan or slowed by silent peers still leaves every device its
    // check before it goes stale: 8 a round up to 160 devices, 50 at 1,000. Counted in
    // rounds of the usual spacing: tests and manual runs that drive the rounds
    // themselves set a long timer.
    constexpr qsizetype roundsPerWindow = kStaleAfter / 2 / Timing{}.interval;
    return int(qMax<qsizetype>(m_timing.limit, (candidates + roundsPerWindow - 1) / roundsPerWindow));
}

QList<Device> NearbyHeartbeat::chooseBatch(const QList<Device> &devices, NearbyTime at) const
{
    // Least recently checked first (never checked before all), ties in list order: the
    // budget of a round goes round the whole list instead of staying with the devices
    // that answer first.
    const QSet<QString> busy = m_host.busyFingerprints();
    QList<std::pair<std::optional<NearbyTime>, Device>> candidates;
    for (const Device &device : devices) {
        if (busy.contains(device.fingerprint))
            continue;
        const auto record = m_records.constFind(device.fingerprint);
        candidates.append({record == m_records.constEnd() ? std::nullopt : record->lastCheck, device});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    const int limit = checksPerRound(candidates.size());
    QList<Device> batch;
    QSet<QString> chosen;
    const auto choose = [&](const Device &device) {
        batch.append(device);
        chosen.insert(device.fingerprint);
    };
    for (const auto &[lastCheck, device] : std::as_const(candidates)) {
        if (batch.size() < limit && m_recheckQueue.contains(device.fingerprint))
            choose(device);
    }
    for (const auto &[lastCheck, device] : std::as_const(candidates)) {
        if (batch.size() >= limit)
            break;
        if (!chosen.contains(device.fingerprint) && isDue(device, at))
            choose(device);
    }
    // A list longer than the rounds can check within the longest spacing is checked
    // round after round anyway: a round with room left (devices found together all
    // fall due together) gives it to the devices that waited longest, or the last of
    // them would go stale before their turn.
    constexpr qsizetype roundsPerSpacing = kRecentCheckSpacing / Timing{}.interval;
    if (candidates.size() > limit * roundsPerSpacing) {
        for (const auto &[lastCheck, device] : std::as_const(candidates)) {
            if (batch.size() >= limit)
                break;
            if (!chosen.contains(device.fingerprint))
                choose(device);
        }
    }
    return batch;
}

void NearbyHeartbeat::recordResult(const CheckResult &result)
{
    const Device &device = result.device;
    if (result.answer) {
        m_host.answered(*result.answer);
        return;
    }
    HeartbeatRecord &record = recordOf(device.fingerprint);
    record.failures += 1;
    const NearbyTime at = m_host.now();
    const std::optional<NearbyTime> success = lastSuccessOf(device, at);
    const bool stale = !success || at - *success > kStaleAfter;
    const std::optional<NearbyTime> presence = record.latestPresence();
    const int threshold = presence && at - *presence <= kRecentPresence ? 2 : 1;
    if (record.failures < threshold && !stale)
        return;
    m_host.failed(device, record.failures);
}

void NearbyHeartbeat::armRecheck()
{
    if (m_recheckTimer)
        return;
    const QSet<QString> busy = m_host.busyFingerprints();
    bool anyQueued = false;
    for (const Device &device : m_host.devices())
        anyQueued =
            anyQueued || (m_recheckQueue.contains(device.fingerprint) && !busy.contains(device.fingerprint));
    if (!anyQueued)
        return;
    m_recheckTimer = std::make_unique<QTimer>();
    m_recheckTimer->setSingleShot(true);
    m_recheckTimer->setInterval(m_timing.recheckDelay);
    QObject::connect(m_recheckTimer.get(), &QTimer::timeout, this, [this] {
        cancelRecheck();
        run();
    });
    m_recheckTimer->start();
}

} // namespace Glintpane
