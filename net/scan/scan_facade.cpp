#include "net/scan/scan_facade.h"

#include "core/logging/network_log_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/container.h"
#include "net/favorites/favorites_provider.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/nearby_devices_provider.h"
#include "net/network_state/network_state_provider.h"
#include "net/scan/ip_range.h"
#include "net/scan/scan_facade_provider.h"
#include "net/server/server_provider.h"

#include <QCoroTimer>

#include <vector>

namespace {

// The pause after announcing, so peers that heard us can answer before the probes.
constexpr std::chrono::milliseconds kAnnouncementHeadStart{750};
// On desktops all subnets are scanned at once with at most this many probes together.
constexpr int kAllSubnetsProbes = 256;

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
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
        m_container.notifier(networkLogProvider).addLog(QStringLiteral("[Scan] Smart scan failed: ") + errorText(e));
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
            mdns->startBrowsing();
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
    co_await nearby.probeSavedDevices(saved);

    settings = m_container.read(settingsProvider);
    if (!settings.fullNetScan)
        co_return;
    const quint16 port = quint16(settings.port);
    QSet<QString> excluded;
    for (const FavoriteDevice &device : saved)
        excluded.insert(device.ip);
    bool rangeDone = false;
    if (settings.scanIpRange)
        rangeDone = co_await nearby.scanCustomRange(excluded, port, *settings.scanIpRange);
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
            co_await nearby.scanSubnet(excluded, address, port);
        co_return;
    }
    const int concurrency = std::min(85, std::max(1, kAllSubnetsProbes / int(subnets.size())));
    std::vector<QCoro::Task<void>> scans;
    for (const QString &address : subnets)
        scans.push_back(nearby.scanSubnet(excluded, address, port, concurrency));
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
        m_container.notifier(networkLogProvider).addLog(QStringLiteral("[Scan] Quick scan failed: ") + errorText(e));
    }
}

QCoro::Task<void> forceSmartScan(Container &container)
{
    const std::shared_ptr<ScanFacade> facade = container.read(scanFacadeProvider);
    co_await facade->smartScan({.force = true});
}
