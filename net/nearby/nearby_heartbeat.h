#pragma once

#include "core/records/device.h"
#include "net/discovery/single_flight.h"
#include "net/nearby/heartbeat_record.h"
#include "net/nearby/nearby_clock.h"
#include "net/nearby/scan_runner.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

// What keeps the nearby list honest: when each listed device last answered or was seen
// announcing itself, a round every interval that re-checks the devices that are due
// with "info" (queued rechecks first, then the least recently checked; `limit` a round,
// more for a list too long to go round in time, and at most `limit` at a time), the
// removal of those that stop answering, and a recheck shortly after a round for devices
// queued while it ran. Peers busy in a transfer are never checked or pruned.
class NearbyHeartbeat : public QObject
{
public:
    // A check of a listed device: the device and its answer, none when it did not answer.
    struct CheckResult
    {
        Device device;
        std::optional<Device> answer;
    };
    using CheckRunner = ScanRunner<CheckResult>;

    // What the heartbeat asks of the list it keeps.
    struct Host
    {
        std::function<NearbyTime()> now;
        std::function<QList<Device>()> devices;
        std::function<QSet<QString>()> busyFingerprints;
        // False while a scan runs or the server is down: no round then.
        std::function<bool()> mayRun;
        // Drops the devices that are stale; runs before every round.
        std::function<void()> prune;
        std::function<QCoro::Task<CheckResult>(Device device)> check;
        std::function<void(const Device &answer)> answered;
        // The device failed often enough to go: log it and take it off the list.
        std::function<void(const Device &device, int failures)> failed;
        std::function<std::shared_ptr<CheckRunner>(int limit, QList<CheckRunner::Job> jobs,
                                                   std::function<void(CheckResult)> onResult)>
            startRunner;
    };

    struct Timing
    {
        std::chrono::milliseconds interval{15000};
        std::chrono::milliseconds recheckDelay{2000};
        int limit = 8;
    };

    static constexpr std::chrono::seconds kStaleAfter{600};     // no contact for so long
    static constexpr std::chrono::seconds kRecentPresence{300}; // seen by DNS-SD or UDP within
    static constexpr std::chrono::seconds kSweepSpacing{30};    // presence sweeps at most so often
    static constexpr std::chrono::seconds kRecentCheckSpacing{180};
    static constexpr std::chrono::seconds kCheckSpacing{30};

    NearbyHeartbeat(Host host, Timing timing);
    ~NearbyHeartbeat() override;

    // Starts the rounds every interval; stop ends them and any recheck that is armed.
    void start();
    void stop();

    // The device answered (or was found) at this moment.
    void recordContact(const Device &device);
    // The address is no longer the device's.
    void forgetAddress(const QString &ip) { m_contactTimes.remove(ip); }
    // The device left the list.
    void forget(const QString &ip, const QString &fingerprint);
    void markPresence(const QString &fingerprint, PresenceSource source);
    // Its DNS-SD service went away: check it soon.
    void mdnsLost(const QString &fingerprint, bool listed);
    void clear();

    // The listed devices that had no contact for too long; they are forgotten here.
    QList<Device> takeStaleDevices();

    std::optional<NearbyTime> lastSuccessOf(const Device &device, NearbyTime now) const;
    bool isDue(const Device &device, NearbyTime now) const;
    std::optional<HeartbeatRecord> record(const QString &fingerprint) const;
    bool isQueuedForRecheck(const QString &fingerprint) const { return m_recheckQueue.contains(fingerprint); }
    bool isRecheckArmed() const { return m_recheckTimer != nullptr; }

    void run();
    bool isRunning() const { return m_flight.isRunning(); }
    // Completes when the round under way (if any) has ended.
    QCoro::Task<void> finished() const { return m_flight.wait(); }

private:
    HeartbeatRecord &recordOf(const QString &fingerprint) { return m_records[fingerprint]; }
    void sweepPresence(NearbyTime at);
    void dequeueRecheck(const QString &fingerprint);
    void cancelRecheck();
    void armRecheck();
    QCoro::Task<void> flight();
    QCoro::Task<void> round();
    // How many devices a round checks, of so many that may be checked.
    int checksPerRound(qsizetype candidates) const;
    // The devices a round checks: queued rechecks first, then those due, the least
    // recently checked first, and for a list too long for its spacing, whoever waited
    // longest; at most checksPerRound.
    QList<Device> chooseBatch(const QList<Device> &devices, NearbyTime at) const;
    void recordResult(const CheckResult &result);

    Host m_host;
    Timing m_timing;
    QHash<QString, NearbyTime> m_contactTimes; // by address
    QHash<QString, HeartbeatRecord> m_records; // by fingerprint
    QSet<QString> m_recheckQueue;
    std::optional<NearbyTime> m_lastPresenceSweep;
    SingleFlight m_flight;
    QTimer m_timer;
    std::unique_ptr<QTimer> m_recheckTimer;
};

} // namespace Glintpane
