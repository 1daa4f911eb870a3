#pragma once

#include "core/records/favorite_device.h"
#include "core/state/container.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace Glintpane {

class Container;

struct SmartScanOptions
{
    // Ignore the quick scan's 20-second cool-down and the announcement's 10-second spacing.
    bool force = false;
    // No quick scan, DNS-SD browsing left running, the announcement always forced, no
    // subnet scan.
    bool light = false;
};

// Where scans start and how each one probes; the nearby list runs the probes and keeps
// what answers. Neither the smart nor the quick scan fails towards its caller: errors
// go to the network log.
class ScanFacade
{
public:
    explicit ScanFacade(Container &container) : m_container(container) {}

    // The full pass: re-checks the listed devices, restarts DNS-SD browsing, announces by
    // UDP, probes the saved devices and, with "full_net_scan", the configured range or
    // the local subnets. Nothing while the server is stopped or a smart scan runs.
    QCoro::Task<void> smartScan(SmartScanOptions options = {});
    // Re-checks the listed devices (dropping those that do not answer), then announces
    // once. Nothing while the server is stopped or a smart scan runs.
    QCoro::Task<void> quickScan();

    // Probes the /24 of `address` but the excluded and listed addresses; nothing while
    // that subnet is already being scanned.
    QCoro::Task<void> scanSubnet(QSet<QString> excluded, QString address, quint16 port,
                                 std::optional<int> concurrency = std::nullopt);
    // Whether the range was probed; false for a malformed, oversized or empty range.
    QCoro::Task<bool> scanCustomRange(QSet<QString> excluded, quint16 port, QString range);
    // Probes the saved devices that are not listed, each at its saved address.
    QCoro::Task<void> probeSavedDevices(QList<FavoriteDevice> saved);

private:
    QCoro::Task<void> smartScanSteps(SmartScanOptions options);
    QCoro::Task<void> scanSubnets(QSet<QString> excluded, quint16 port, bool light);
    void addLog(const QString &line) const;

    Container &m_container;
};

// The refresh of the capture and devices pages: smartScan with `force`.
QCoro::Task<void> forceSmartScan(Container &container);

extern const ValueSlot<std::shared_ptr<ScanFacade>> scanFacadeProvider;

// The global action of the capture page after its first frame: a quick scan unless a
// smart scan is under way.
struct QuickScanUnlessScanningAction
{
    QCoro::Task<void> reduce(Container &container);
};

} // namespace Glintpane
