#include "ui/pages/settings/network_settings_input.h"

#include "core/persistence/settings_migration.h"
#include "net/scan/ip_range.h"

#include <QStringList>

#include <stdexcept>

namespace Glintpane {

std::optional<qint64> parsePortNumber(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    // Digits only: toLongLong would take a sign or a blank.
    for (const QChar c : trimmed) {
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    }
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < 0 || value > 65535)
        return std::nullopt;
    return value;
}

std::optional<qint64> parsePortInput(const QString &text)
{
    if (text.trimmed().isEmpty())
        return defaultPort;
    return parsePortNumber(text);
}

std::optional<MulticastInput> parseMulticastInput(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() > 2)
        return std::nullopt;
    MulticastInput input{.group = parts.first(), .port = std::nullopt};
    try {
        const quint32 address = ipToInt(input.group);
        if ((address >> 28) != 0xE)
            return std::nullopt;
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
    if (parts.size() == 2) {
        input.port = parsePortNumber(parts[1]);
        if (!input.port)
            return std::nullopt;
    }
    return input;
}

NetworkSettingsCheck checkNetworkSettings(const QString &portText, const QString &multicastText,
                                          const QString &ipRangeText, bool multicastScan, bool mdnsScan,
                                          bool fullNetScan)
{
    const std::optional<qint64> port = parsePortInput(portText);
    if (!port)
        return {.input = std::nullopt, .errorKey = QStringLiteral("errors.invalidPort")};
    const std::optional<MulticastInput> multicast = parseMulticastInput(multicastText);
    if (!multicast && multicastScan)
        return {.input = std::nullopt, .errorKey = QStringLiteral("errors.invalidMulticastGroup")};
    std::optional<QString> range = ipRangeText.trimmed();
    if (!range->isEmpty() && !parseIpRange(*range)) {
        if (fullNetScan)
            return {.input = std::nullopt, .errorKey = QStringLiteral("errors.invalidIpRange")};
        range.reset();
    }
    return {.input = NetworkSettingsInput{.port = *port,
                                          .multicast = multicast,
                                          .ipRange = range,
                                          .multicastScan = multicastScan,
                                          .mdnsScan = mdnsScan,
                                          .fullNetScan = fullNetScan},
            .errorKey = {}};
}

} // namespace Glintpane
