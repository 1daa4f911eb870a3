#include "net/discovery/dotted_ipv4.h"

#include <QStringList>

namespace Glintpane {

std::optional<std::array<quint8, 4>> parseDottedIpv4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<quint8, 4> bytes{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part.size() > 3 ||
            !std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        bytes[i] = quint8(value);
    }
    return bytes;
}

} // namespace Glintpane
