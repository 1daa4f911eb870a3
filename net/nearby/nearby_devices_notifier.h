#pragma once

#include "core/records/favorite_device.h"
#include "core/records/nearby_devices_state.h"
#include "core/state/container.h"
#include "core/state/notifier.h"
#include "net/discovery/single_flight.h"
#include "net/nearby/announcement_gate.h"
#include "net/nearby/endpoint_verifier.h"
#include "net/nearby/heartbeat_record.h"
#include "net/nearby/nearby_clock.h"
#include "net/nearby/nearby_heartbeat.h"
#include "net/nearby/scan_runner.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Glintpane {

// The peers found on the local network, keyed by address, and what keeps the list
// fresh: every way of finding a peer ends in addOrUpdateDevice; a heartbeat every 15
// seconds re-checks listed devices with "info" and drops those that stop answering
// (NearbyHeartbeat); announced endpoints are proven by "hello", one verification per
// endpoint at a time (EndpointVerifier);
// the scans probe listed devices, saved devices, a configured range or the local
// subnets. Peers busy in a transfer are never checked, pruned or re-probed.
class NearbyDevicesNotifier : public Notifier<NearbyDevicesState>
{
public:
    struct Options
    {
        std::function<NearbyTime()> now = [] { return NearbyClock::now(); };
        std::chrono::milliseconds heartbeatInterval{15000};
        std::chrono::milliseconds recheckDelay{2000};
        // The wait before another attempt at an announced endpoint.
        std::function<QCoro::Task<void>(std::chrono::milliseconds)> pause =
            [](std::chrono::milliseconds wait) { return QCoro::sleepFor(wait); };
        bool desktop = true;
    };

    using CheckResult = NearbyHeartbeat::CheckResult;
    using ProbeRunner = ScanRunner<std::optional<Device>>;
    using CheckRunner = NearbyHeartbeat::CheckRunner;

    static constexpr std::chrono::seconds kQuickScanCoolDown{20};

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
    std::optional<Device> deviceAt(const QString &ip) const
    {
        return hasDeviceAt(ip) ? std::optional(state().devices.value(ip)) : std::nullopt;
    }
    void markPresence(const QString &fingerprint, PresenceSource source);
    void onMdnsServiceLost(const QString &fingerprint, const QString &ip, quint16 port);
    void setScanningNow(bool scanning);
    // Empties the list and the heartbeat bookkeeping; scans under way go on.
    void clearFoundDevices();
    QSet<QString> busyPeerFingerprints() const;
    std::optional<NearbyTime> lastSuccessOf(const Device &device, NearbyTime now) const
    {
        return m_heartbeat->lastSuccessOf(device, now);
    }
    bool isHeartbeatDue(const Device &device, NearbyTime now) const
    {
        return m_heartbeat->isDue(device, now);
    }

    // --- heartbeat (NearbyHeartbeat) ---
    void runHeartbeat() { m_heartbeat->run(); }
    bool isHeartbeatRunning() const { return m_heartbeat->isRunning(); }
    // Completes when the round under way (if any) has ended.
    QCoro::Task<void> heartbeatFinished() const { return m_heartbeat->finished(); }
    std::optional<HeartbeatRecord> heartbeatRecord(const QString &fingerprint) const
    {
        return m_heartbeat->record(fingerprint);
    }
    bool isQueuedForRecheck(const QString &fingerprint) const
    {
        return m_heartbeat->isQueuedForRecheck(fingerprint);
    }
    bool isRecheckArmed() const { return m_heartbeat->isRecheckArmed(); }

    // --- probes and verification ---
    // "info" at the address; on an answer the saved device with its fingerprint takes the
    // new address. Does not touch the list.
    QCoro::Task<std::optional<Device>>
    probeAddress(QString ip, quint16 port, std::optional<QString> expectedFingerprint = std::nullopt);
    // Proves an endpoint heard of by UDP or DNS-SD (EndpointVerifier).
    QCoro::Task<std::optional<Device>>
    verifyAnnouncedEndpoint(QString ip, quint16 port, std::optional<QString> fingerprint,
                            EndpointVerifier::Attempts attempts = EndpointVerifier::Attempts::once)
    {
        return m_verifier->verify(std::move(ip), port, std::move(fingerprint), attempts);
    }
    qsizetype verificationTimesSize() const { return m_verifier->rememberedEndpoints(); }
    // Whether the device still answers; it is updated when it does and removed when not.
    QCoro::Task<bool> checkReachable(Device device);

    // --- scans (started by ScanFacade) ---
    QCoro::Task<void> runQuickScan(bool force = false);
    // Runs the probes (at the scan concurrency unless given) and lists every device that
    // answers. Probes of a subnet replace those still running for it, and the subnet
    // counts as running (`runningIps`) until its probes end. No probe starts once the
    // notifier is disposed.
    QCoro::Task<void> runProbes(QList<ProbeRunner::Job> jobs, std::optional<int> concurrency = std::nullopt,
                                std::optional<QString> subnet = std::nullopt);

    // --- what announcements may cost (AnnouncementGate) ---
    bool admitsAnnouncement(const QString &sender, const QString &candidate);
    // An exit announcement from `ip` naming `fingerprint`: an unsaved device listed there
    // with that fingerprint leaves at once; a saved one only when one "info" check finds it
    // gone (anyone can send the announcement). True when it was removed.
    QCoro::Task<bool> removeOnExitAnnouncement(QString ip, QString fingerprint);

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
    NearbyTime now() const { return m_options.now(); }
    bool serverRunning() const;
    void replaceDevices(const OrderedMap<QString, Device> &devices);
    void addLog(const QString &line) const;
    void pruneStaleDevices();
    QCoro::Task<CheckResult> checkDevice(Device device);
    QCoro::Task<void> quickScanPass();
    void setSubnetRunning(const QString &subnet, bool running);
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
    std::unique_ptr<NearbyHeartbeat> m_heartbeat;
    std::unique_ptr<EndpointVerifier> m_verifier;
    QHash<QString, std::shared_ptr<ProbeRunner>> m_subnetRunners;
    std::vector<std::weak_ptr<ScanRunnerBase>> m_liveRunners;
    SingleFlight m_quickScan;
    std::optional<NearbyTime> m_lastQuickScanEnd;
    std::unique_ptr<AnnouncementGate> m_announcements; // made on first use
    QSet<QString> m_exitChecks;                        // addresses being checked after an exit
};

// The peers found on the local network (NearbyDevicesState) and their notifier.
extern const NotifierSlot<NearbyDevicesNotifier> nearbyDevicesProvider;

} // namespace Glintpane
