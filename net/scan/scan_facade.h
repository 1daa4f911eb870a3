#pragma once

#include <QCoroTask>

class Container;

struct SmartScanOptions
{
    // Ignore the quick scan's 20-second cool-down and the announcement's 10-second spacing.
    bool force = false;
    // No quick scan, DNS-SD browsing left running, the announcement always forced, no
    // subnet scan.
    bool light = false;
};

// Where the user interface starts scans. Neither scan fails towards its caller: errors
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

private:
    QCoro::Task<void> smartScanSteps(SmartScanOptions options);
    QCoro::Task<void> scanSubnets(QSet<QString> excluded, quint16 port, bool light);

    Container &m_container;
};

// The refresh of the capture and devices pages: smartScan with `force`.
QCoro::Task<void> forceSmartScan(Container &container);
