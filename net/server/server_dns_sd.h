#pragma once

#include <QCoroTask>

namespace Glintpane {

// The DNS-SD advertising and browsing that follow the server: started after the server
// is running (when "mdns_scan" is on), stopped before it closes.
class ServerDnsSd
{
public:
    virtual ~ServerDnsSd() = default;
    virtual QCoro::Task<void> startAdvertising(quint16 port) = 0;
    virtual QCoro::Task<void> stopAdvertising() = 0;
    virtual QCoro::Task<void> startBrowsing() = 0;
    virtual QCoro::Task<void> stopBrowsing() = 0;
};

} // namespace Glintpane
