#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// One network interface of this computer as discovery sees it.
struct NetworkInterfaceEntry
{
    QString name{};
    int index = 0;
    QList<QHostAddress> addresses{}; // IPv4 only
};

// The computer's usable network interfaces (up and able to multicast) with their IPv4
// addresses. Tests give a list of their own, so they never use this machine's.
class NetworkInterfaces
{
public:
    virtual ~NetworkInterfaces() = default;
    virtual QList<NetworkInterfaceEntry> list() const = 0;
};
