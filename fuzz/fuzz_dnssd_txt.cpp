// The TXT record of a resolved DNS-SD service, as it comes off the wire (length-prefixed
// strings), read into entries and turned into the addresses worth trying. Every
// candidate must be an IPv4 literal, listed once.

#include "net/discovery/dotted_ipv4.h"
#include "net/discovery/protocol_token.h"
#include "net/dnssd/avahi_txt_entries.h"
#include "net/dnssd/mdns_candidates.h"

#include <avahi-common/strlst.h>

#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace Glintpane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AvahiStringList *txt = nullptr;
    if (avahi_string_list_parse(data, size, &txt) != 0)
        return 0;
    DnsSdServiceInfo service;
    service.txt = txtEntries(txt);
    avahi_string_list_free(txt);

    service.hostAddresses = {QStringLiteral("192.168.1.20"), QStringLiteral("fe80::1")};
    sharesProtocolLetter(service.txt.value(QStringLiteral("v")));
    const QStringList candidates =
        candidateAddresses(service, {QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.2")},
                           service.txt.value(QStringLiteral("fp")).isEmpty()
                               ? std::nullopt
                               : std::optional<QString>(QStringLiteral("10.0.0.9")));
    if (QSet<QString>(candidates.cbegin(), candidates.cend()).size() != candidates.size())
        std::abort();
    for (const QString &candidate : candidates) {
        if (!parseDottedIpv4(candidate))
            std::abort();
    }
    return 0;
}
