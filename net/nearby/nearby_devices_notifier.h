#pragma once

#include "core/records/favorite_device.h"
#include "core/records/nearby_devices_state.h"
#include "core/state/notifier.h"
#include "net/discovery/recent_endpoint_times.h"
#include "net/discovery/single_flight.h"
#include "net/nearby/heartbeat_record.h"
#include "net/nearby/scan_runner.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CompletionLatch;

// The peers found on the local network, keyed by address, and what keeps the list
// fresh: every way of finding a peer ends in addOrUpdateDevice; a heartbeat every 15
// seconds re-checks listed devices with "info" and drops those that stop answering;
// announced endpoints are proven by "hello", one verification per endpoint at a time;
// the scans probe listed devices, saved devices, a configured range or the local
// subnets. Peers busy in a transfer are never checked, pruned or re-probed.
class NearbyDevicesNotifier : public Notifier<NearbyDevicesState>
{
public:
    struct Options
    {
        // Wall-clock microseconds since the epoch.
        std::function<qint64()> now = [] {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
        std::chrono::milliseconds heartbeatInterval{15000};
        std::chrono::milliseconds recheckDelay{2000};
        bool desktop = true;
    };

    // A check of a listed device: the device and its answer, none when it did not answer.
    struct CheckResult
    {
        Device device;
        std::optional<Device> answer;
    };
    using ProbeRunner = ScanRunner<std::optional<Device>>;
    using CheckRunner = ScanRunner<CheckResult>;

    static constexpr qint64 kStaleAfter = 600'000'000;     // no contact for 600 s
    static constexpr qint64 kRecentPresence = 300'000'000; // seen by DNS-SD or UDP within 300 s
    static constexpr qint64 kSweepSpacing = 30'000'000;    // presence sweeps at most every 30 s
    static constexpr qint64 kRecentCheckSpacing = 180'000'000;
    static constexpr qint64 kCheckSpacing = 30'000'000;
    static constexpr qint64 kQuickScanCoolDown = 20'000'000;
    static constexpr std::chrono::seconds kVerificationWindow{5};

    NearbyDevicesNotifier();
    explicit NearbyDevicesNotifier(Options options);
    ~NearbyDevicesNotifier() override;

    NearbyDevicesState init() override;

    // --- the list ---
    void addOrUpdateDevice(const Device &device);
    // False when nothing is listed at `ip`, or (with an expected fingerprint) when the
    // listed device has another one: an exit announcement of someone else.
    bool removeDevice(const QString &ip, const std::optional<QString> &expectedFingerprint = std::nullopt);
    std::optional<Device> deviceByFingerprint(const std::optional<QString> &fingerprint) const;
    bool hasDeviceAt(const QString &ip) const { return state().devices.contains(ip); }
    void markPresence(const QString &fingerprint, PresenceSource source);
    void onMdnsServiceLost(const QString &fingerprint, const QString &ip, quint16 port);
    void setScanningNow(bool scanning);
    // Empties the list and the heartbeat bookkeeping; scans under way go on.
    void clearFoundDevices();
    QSet<QString> busyPeerFingerprints() const;
    std::optional<qint64> lastSuccessOf(const Device &device, qint64 now) const;
    bool isHeartbeatDue(const Device &device, qint64 now) const;

    // --- heartbeat ---
    void runHeartbeat();
    bool isHeartbeatRunning() const { return m_heartbeat.isRunning(); }
    // Completes when the round under way (if any) has ended.
    QCoro::Task<void> heartbeatFinished() const { return m_heartbeat.wait(); }
    std::optional<HeartbeatRecord> heartbeatRecord(const QString &fingerprint) const;
    bool isQueuedForRecheck(const QString &fingerprint) const { return m_recheckQueue.contains(fingerprint); }
    bool isRecheckArmed() const { return m_recheckTimer != nullptr; }

    // --- probes and verification ---
    // "info" at the address; on an answer the saved device with its fingerprint takes the
    // new address. Does not touch the list.
    QCoro::Task<std::optional<Device>>
    probeAddress(QString ip, quint16 port, std::optional<QString> expectedFingerprint = std::nullopt);
    // Proves an endpoint heard of by UDP or DNS-SD with "hello", once per endpoint at a
    // time and not again within 5 seconds for a listed one.
    QCoro::Task<std::optional<Device>> verifyAnnouncedEndpoint(QString ip, quint16 port,
                                                               std::optional<QString> fingerprint);
    qsizetype verificationTimesSize() const { return m_verificationTimes.size(); }
    std::optional<Device> checkCachedFingerprint(const std::optional<Device> &listed,
                                                 const std::optional<QString> &announced) const;
    // Whether the device still answers; it is updated when it does and removed when not.
    QCoro::Task<bool> checkReachable(Device device);

    // --- scans ---
    QCoro::Task<void> runQuickScan(bool force = false);
    QCoro::Task<void> scanSubnet(QSet<QString> excluded, QString address, quint16 port,
                                 std::optional<int> concurrency = std::nullopt);
    // Whether the range was probed; false for a malformed, oversized or empty range.
    QCoro::Task<bool> scanCustomRange(QSet<QString> excluded, quint16 port, QString range);
    QCoro::Task<void> probeSavedDevices(QList<FavoriteDevice> saved);

    // --- announcements ---
    void announceViaMulticast(bool force = false, bool repeat = true);
    QCoro::Task<void> announceExit();
    QCoro::Task<bool> restartMulticast();
    QCoro::Task<void> onNetworkStateChanged();

    void dispose();

    bool isDesktopScan() const { return m_options.desktop; }
    // Probes in parallel in one scan: more on desktops.
    int scanConcurrency() const { return m_options.desktop ? 85 : 64; }
    int heartbeatLimit() const { return m_options.desktop ? 8 : 4; }

private:
    qint64 now() const { return m_options.now(); }
    bool serverRunning() const;
    HeartbeatRecord &recordOf(const QString &fingerprint);
    void dequeueRecheck(const QString &fingerprint);
    void cancelRecheck();
    void replaceDevices(const OrderedMap<QString, Device> &devices);
    void addLog(const QString &line) const;
    void sweepPresence(qint64 at);
    void pruneStaleDevices();
    QCoro::Task<void> heartbeatRound();
    QCoro::Task<void> heartbeatFlight();
    void recordHeartbeatResult(const CheckResult &result);
    void armRecheck();
    QCoro::Task<CheckResult> checkDevice(Device device);
    QCoro::Task<void> quickScanPass();
    // Runs the probes at the scan concurrency and lists every device that answers.
    QCoro::Task<void> runProbes(QList<ProbeRunner::Job> jobs);
    QCoro::Task<std::optional<Device>> helloEndpoint(QString ip, quint16 port,
                                                     std::optional<QString> fingerprint);
    QCoro::Task<void> updateSavedEndpoint(Device device, QString ip, quint16 port);
    // Starts a runner whose jobs call into this notifier; dispose cancels it, so no job
    // starts once the notifier is gone.
    template <typename T>
    std::shared_ptr<ScanRunner<T>> startRunner(int limit, QList<typename ScanRunner<T>::Job> jobs,
                                               std::function<void(T)> onResult)
    {
        const auto runner = ScanRunner<T>::start(limit, std::move(jobs), std::move(onResult));
        std::erase_if(m_liveRunners, [](const std::weak_ptr<ScanRunnerBase> &r) { return r.expired(); });
        m_liveRunners.push_back(runner);
        return runner;
    }

    Options m_options;
    QHash<QString, qint64> m_contactTimes;
    QHash<QString, HeartbeatRecord> m_records;
    QSet<QString> m_recheckQueue;
    QHash<QString, std::shared_ptr<CompletionLatch>> m_pendingVerifications;
    RecentEndpointTimes m_verificationTimes;
    QHash<QString, std::shared_ptr<ProbeRunner>> m_subnetRunners;
    std::vector<std::weak_ptr<ScanRunnerBase>> m_liveRunners;
    SingleFlight m_quickScan;
    SingleFlight m_heartbeat;
    std::optional<qint64> m_lastQuickScanEnd;
    std::optional<qint64> m_lastPresenceSweep;
    QTimer m_heartbeatTimer;
    std::unique_ptr<QTimer> m_recheckTimer;
};
