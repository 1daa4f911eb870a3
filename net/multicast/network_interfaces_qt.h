#pragma once

#include "net/multicast/network_interfaces.h"

// The interfaces as the operating system reports them, through QNetworkInterface.
class NetworkInterfacesQt : public NetworkInterfaces
{
public:
    QList<NetworkInterfaceEntry> list() const override;
};
