#include "net/scan/scan_facade.h"

#include "core/logging/loggers.h"
#include "core/logging/network_log_notifier.h"
#include "core/logging/start_logged.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/network_state/network_state_notifier.h"
#include "net/scan/ip_range.h"
#include "net/scan/scan_limits.h"
#include "net/scan/scan_targets.h"
#include "net/server/server_notifier.h"

#include <QCoroTimer>

#include <vector>

namespace Glintpane {

namespace {

// The pause after announcing, so peers that heard us can answer before the probes.
constexpr std::chrono::milliseconds kAnnouncementHeadStart{750};
// On desktops all subnets are scanned at once with at most this many probes together.
constexpr int kAllSubnetsProbes = 256;

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

QSet<QString> listedAddresses(const NearbyDevicesNotifier &nearby)
{
    const QStringList &keys = nearby.state().devices.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

} // namespace

QCoro::Task<void> ScanFacade::smartScan(SmartScanOptions options)
{
    NearbyDevicesNotifier &nearby = m_container.notifier(nearbyDevicesProvider);
    if (!m_container.read(serverProvider) || nearby.state().scanningNow)
        co_return;
    nearby.setScanningNow(true);
    try {
        co_await smartScanSteps(options);
    } catch (const std::exception &e) {
        m_container.notifier(networkLogProvider)
            .addLog(QStringLiteral("[Scan] Smart scan failed: ") + errorText(e));
    }
    nearby.setScanningNow(false);
}

QCoro::Task<void> ScanFacade::smartScanSteps(SmartScanOptions options)
{
    NearbyDevicesNotifier &nearby = m_container.notifier(nearbyDevicesProvider);
    if (!options.light)
        co_await nearby.runQuickScan(options.force);
    SettingsState settings = m_container.read(settingsProvider);
    if (settings.mdnsScan) {
        const std::shared_ptr<MdnsService> mdns = m_container.read(mdnsServiceProvider);
        if (options.light) {
            startLogged(mdns->startBrowsing(), Loggers::nearbyDevices(),
                        QStringLiteral("DNS-SD browsing failed"));
        } else {
            co_await mdns->stopBrowsing();
            co_await mdns->startBrowsing();
        }
    }
    if (settings.multicastScan)
        nearby.announceViaMulticast(options.force || options.light);
    if (settings.mdnsScan || settings.multicastScan)
        co_await QCoro::sleepFor(kAnnouncementHeadStart);

    const QList<FavoriteDevice> saved = m_container.read(favoritesProvider);
    co_await probeSavedDevices(saved);

    settings = m_container.read(settingsProvider);
    if (!settings.fullNetScan)
        co_return;
    const quint16 port = quint16(settings.port);
    QSet<QString> excluded;
    for (const FavoriteDevice &device : saved)
        excluded.insert(device.ip);
    bool rangeDone = false;
    if (settings.scanIpRange)
        rangeDone = co_await scanCustomRange(excluded, port, *settings.scanIpRange);
    if (!rangeDone)
        co_await scanSubnets(excluded, port, options.light);
}

QCoro::Task<void> ScanFacade::scanSubnets(QSet<QString> excluded, quint16 port, bool light)
{
    const QStringList subnets = subnetsOf(m_container.notifier(networkStateProvider).scanAddresses());
    if (light || subnets.isEmpty())
        co_return;
    NearbyDevicesNotifier &nearby = m_container.notifier(nearbyDevicesProvider);
    if (!nearby.isDesktopScan()) {
        for (const QString &address : subnets)
            co_await scanSubnet(excluded, address, port);
        co_return;
    }
    const int concurrency = std::min(85, std::max(1, kAllSubnetsProbes / int(subnets.size())));
    std::vector<QCoro::Task<void>> scans;
    for (const QString &address : subnets)
        scans.push_back(scanSubnet(excluded, address, port, concurrency));
    for (QCoro::Task<void> &scan : scans)
        co_await std::move(scan);
}

QCoro::Task<void> ScanFacade::quickScan()
{
    NearbyDevicesNotifier &nearby = m_container.notifier(nearbyDevicesProvider);
    if (!m_container.read(serverProvider) || nearby.state().scanningNow)
        co_return;
    try {
        co_await nearby.runQuickScan(false);
        if (m_container.read(settingsProvider).multicastScan)
            nearby.announceViaMulticast(false, false);
    } catch (const std::exception &e) {
        m_container.notifier(networkLogProvider)
            .addLog(QStringLiteral("[Scan] Quick scan failed: ") + errorText(e));
    }
}

QCoro::Task<void> ScanFacade::scanSubnet(QSet<QString> excluded, QString address, quint16 port,
                                         std::optional<int> concurrency)
{
    NearbyDevicesNotifier &nearby = m_container.notifier(nearbyDevicesProvider);
    if (nearby.state().runningIps.contains(address))
        co_return;
    QList<NearbyDevicesNotifier::ProbeRunner::Job> jobs;
    for (const QString &target : subnetTargets(address, excluded, listedAddresses(nearby))) {
        jobs.append([&nearby, target, port]() -> QCoro::Task<std::optional<Device>> {
            // Found meanwhile by another way: no second probe.
            if (nearby.hasDeviceAt(target))
                return [](std::optional<Device> none) -> QCoro::Task<std::optional<Device>> {
                    co_return none;
                }(std::nullopt);
            return nearby.probeAddress(target, port);
        });
    }
    co_await nearby.runProbes(jobs, concurrency, address);
}

QCoro::Task<bool> ScanFacade::scanCustomRange(QSet<QString> excluded, quint16 port, QString range)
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
    NearbyDevicesNotifier &nearby = m_container.notifier(nearbyDevicesProvider);
    const QStringList targets = customRangeTargets(*bounds, excluded, listedAddresses(nearby));
    if (targets.isEmpty())
        co_return false;
    QList<NearbyDevicesNotifier::ProbeRunner::Job> jobs;
    for (const QString &target : targets)
        jobs.append([&nearby, target, port] { return nearby.probeAddress(target, port); });
    co_await nearby.runProbes(jobs);
    co_return true;
}

QCoro::Task<void> ScanFacade::probeSavedDevices(QList<FavoriteDevice> saved)
{
    NearbyDevicesNotifier &nearby = m_container.notifier(nearbyDevicesProvider);
    QList<NearbyDevicesNotifier::ProbeRunner::Job> jobs;
    for (const FavoriteDevice &device : savedDeviceTargets(saved, listedAddresses(nearby))) {
        jobs.append([&nearby, device] {
            return nearby.probeAddress(device.ip, quint16(device.port), device.fingerprint);
        });
    }
    if (jobs.isEmpty())
        co_return;
    co_await nearby.runProbes(jobs);
}

void ScanFacade::addLog(const QString &line) const
{
    m_container.notifier(networkLogProvider).addLog(line);
}

QCoro::Task<void> forceSmartScan(Container &container)
{
    const std::shared_ptr<ScanFacade> facade = container.read(scanFacadeProvider);
    const SmartScanOptions forced{.force = true};
    co_await facade->smartScan(forced);
}

const ValueSlot<std::shared_ptr<ScanFacade>> scanFacadeProvider{
    "scanFacadeProvider", [](Container &container) { return std::make_shared<ScanFacade>(container); }};

QCoro::Task<void> QuickScanUnlessScanningAction::reduce(Container &container)
{
    if (container.read(nearbyDevicesProvider).scanningNow)
        co_return;
    const std::shared_ptr<ScanFacade> facade = container.read(scanFacadeProvider);
    co_await facade->quickScan();
}

} // namespace Glintpane
