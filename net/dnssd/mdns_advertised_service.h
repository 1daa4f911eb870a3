#pragma once

#include "net/dnssd/dns_sd_service_info.h"

#include <QStringList>

namespace Glintpane {

// What this device advertises: the instance name is the device name as it is, or
// "Glintpane" when that is blank; DNS-SD allows at most 63 bytes, so a longer name is
// cut at a character boundary.
QString mdnsInstanceName(const QString &deviceName);

// This device's IPv4 addresses joined by ",", as many whole addresses as fit in 251
// characters (with "ip4=" that fills one 255-byte TXT string). Empty without any.
QString buildIp4Txt(const QStringList &localIps);

// The advertised service: type, name, port and the TXT entries "v", "fp" and "ip4"
// (left out when empty).
DnsSdServiceInfo mdnsAdvertisedService(const QString &deviceName, quint16 port, const QString &fingerprint,
                                       const QStringList &localIps);

} // namespace Glintpane
