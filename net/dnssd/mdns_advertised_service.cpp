#include "net/dnssd/mdns_advertised_service.h"

#include "net/discovery/dotted_ipv4.h"
#include "net/discovery/protocol_token.h"
#include "net/dnssd/mdns_service_type.h"

namespace Glintpane {

namespace {
constexpr qsizetype kMaxInstanceNameBytes = 63;
constexpr qsizetype kMaxIp4Length = 251;
} // namespace

QString mdnsInstanceName(const QString &deviceName)
{
    if (deviceName.trimmed().isEmpty())
        return QStringLiteral("Glintpane");
    QString name = deviceName;
    while (name.toUtf8().size() > kMaxInstanceNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

QString buildIp4Txt(const QStringList &localIps)
{
    QString joined;
    for (const QString &ip : localIps) {
        if (!parseDottedIpv4(ip))
            continue;
        const QString next = joined.isEmpty() ? ip : joined + u',' + ip;
        if (next.size() > kMaxIp4Length)
            break;
        joined = next;
    }
    return joined;
}

DnsSdServiceInfo mdnsAdvertisedService(const QString &deviceName, quint16 port, const QString &fingerprint,
                                       const QStringList &localIps)
{
    DnsSdServiceInfo service{.name = mdnsInstanceName(deviceName), .type = kMdnsServiceType, .port = port};
    service.txt.insert(QStringLiteral("v"), kProtocolToken);
    service.txt.insert(QStringLiteral("fp"), fingerprint);
    if (const QString ip4 = buildIp4Txt(localIps); !ip4.isEmpty())
        service.txt.insert(QStringLiteral("ip4"), ip4);
    return service;
}

} // namespace Glintpane
