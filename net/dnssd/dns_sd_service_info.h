#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace Glintpane {

// A DNS-SD service as the platform reports it (or as we advertise it). The host
// addresses stay empty until the service is resolved.
struct DnsSdServiceInfo
{
    QString name{};
    QString type{};
    quint16 port = 0;
    QMap<QString, QString> txt{};
    QStringList hostAddresses{};
    // Who sent the records of this report, as far as the platform tells: the address of
    // the host record the service was just resolved to. Avahi keeps the source of the
    // packets to itself, and only hears packets from its own links; the host record's
    // address is what the sender's records cost is charged to. Empty until resolved.
    QString senderAddress{};
};

} // namespace Glintpane
