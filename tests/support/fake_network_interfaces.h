#pragma once

#include "net/multicast/network_interfaces.h"

// A made-up interface list; `calls` counts how often it was read.
class FakeNetworkInterfaces : public NetworkInterfaces
{
public:
    QList<NetworkInterfaceEntry> entries;
    mutable int calls = 0;

    QList<NetworkInterfaceEntry> list() const override
    {
        ++calls;
        return entries;
    }
};
