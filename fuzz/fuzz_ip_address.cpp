// Addresses and ranges that a user types: an address literal and a scan range. What
// parses must agree with the number form, and a range's targets stay within the range.

#include "net/discovery/dotted_ipv4.h"
#include "net/scan/ip_range.h"
#include "net/scan/scan_targets.h"

#include <cstdint>
#include <cstdlib>

using namespace Glintpane;

namespace {

// Bounded so that one input stays quick; larger ranges take the same road.
constexpr quint64 kLargestRangeTried = 600;

void readAddress(const QString &text)
{
    const auto bytes = parseDottedIpv4(text);
    if (!bytes) {
        if (isUsableHost(text))
            std::abort();
        return;
    }
    const quint32 number = ipToInt(text);
    const std::optional<std::array<quint8, 4>> back = parseDottedIpv4(intToIp(number));
    if (!back || *back != *bytes)
        std::abort();
    const QStringList targets = subnetTargets(text, {}, {});
    for (const QString &target : targets) {
        if ((ipToInt(target) & 0xffffff00u) != (number & 0xffffff00u))
            std::abort();
    }
}

void readRange(const QString &text)
{
    const std::optional<IpRange> range = parseIpRange(text);
    if (!range)
        return;
    if (range->last < range->first)
        std::abort();
    if (range->size() > kLargestRangeTried)
        return;
    for (const QString &target : customRangeTargets(*range, {}, {})) {
        const quint32 number = ipToInt(target);
        if (number < range->first || number > range->last || !isUsableHost(target))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    readAddress(text);
    readRange(text);
    return 0;
}
