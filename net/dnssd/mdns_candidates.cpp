#include "net/dnssd/mdns_candidates.h"

#include "net/discovery/dotted_ipv4.h"

#include <algorithm>
#include <numeric>

namespace Glintpane {

namespace {

// The score of the first local address that shares the first `bytes` bytes, if any.
std::optional<int> sameNetworkScore(const std::array<quint8, 4> &candidate, const QStringList &localIps,
                                    int bytes, int base)
{
    for (int j = 0; j < localIps.size(); ++j) {
        const auto local = parseDottedIpv4(localIps[j]);
        if (local && std::equal(candidate.cbegin(), candidate.cbegin() + bytes, local->cbegin()))
            return base - j;
    }
    return std::nullopt;
}

bool isPrivate(const std::array<quint8, 4> &a)
{
    return a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
}

// Loopback, "this network", multicast and reserved (with the broadcast address): a
// record naming one would have this device call itself or no host at all.
bool isNeverAPeer(const std::array<quint8, 4> &a)
{
    return a[0] == 127 || a[0] == 0 || a[0] >= 224;
}

} // namespace

int rankCandidateAddress(const QString &candidate, const QStringList &localIps,
                         const std::optional<QString> &knownIp)
{
    if (knownIp && candidate == *knownIp)
        return 1000;
    const auto address = parseDottedIpv4(candidate);
    if (!address)
        return 0;
    if (const auto score = sameNetworkScore(*address, localIps, 3, 900))
        return *score;
    if (const auto score = sameNetworkScore(*address, localIps, 2, 700))
        return *score;
    if (isPrivate(*address))
        return 300;
    if ((*address)[0] == 169 && (*address)[1] == 254)
        return 100;
    return 0;
}

QStringList candidateAddresses(const DnsSdServiceInfo &service, const QStringList &localIps,
                               const std::optional<QString> &knownIp)
{
    QStringList texts;
    for (const QString &part : service.txt.value(QStringLiteral("ip4")).split(u','))
        texts.append(part.trimmed());
    texts.append(service.hostAddresses);

    QStringList candidates;
    for (const QString &text : std::as_const(texts)) {
        const auto address = parseDottedIpv4(text);
        if (!address || isNeverAPeer(*address))
            continue;
        // Written plainly: "010.0.0.7" is called, and compared, as 10.0.0.7.
        const QString plain = QStringLiteral("%1.%2.%3.%4")
                                  .arg((*address)[0])
                                  .arg((*address)[1])
                                  .arg((*address)[2])
                                  .arg((*address)[3]);
        if (!localIps.contains(plain) && !candidates.contains(plain))
            candidates.append(plain);
    }
    QList<int> scores;
    for (const QString &candidate : std::as_const(candidates))
        scores.append(rankCandidateAddress(candidate, localIps, knownIp));
    QList<qsizetype> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return scores[a] > scores[b]; });
    QStringList ranked;
    for (const qsizetype i : std::as_const(order))
        ranked.append(candidates[i]);
    return ranked;
}

} // namespace Glintpane
