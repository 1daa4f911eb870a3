#pragma once

#include <QString>

#include <optional>

namespace Glintpane {

// The port and discovery dialog's three text fields, read the way they are stored.

// A decimal number 0 to 65535 after trimming; nothing for anything else.
std::optional<qint64> parsePortNumber(const QString &text);

// The port field: empty is the default port 41283; a text that is not a port is nothing.
std::optional<qint64> parsePortInput(const QString &text);

struct MulticastInput
{
    QString group;
    std::optional<qint64> port;
};

// "group[:port]": the group must be an IPv4 multicast address (224.0.0.0 to
// 239.255.255.255) and a port after the colon a port number; anything else is nothing.
std::optional<MulticastInput> parseMulticastInput(const QString &text);

// Values ready to store, or the key of the error text that refuses them. A field of a
// discovery that is off is not checked: when it does not parse, it is not stored and the
// stored value stays (an empty stored group never blocks a change of the port).
struct NetworkSettingsInput
{
    qint64 port = 0;
    // Nothing: the group does not parse while multicast discovery is off.
    std::optional<MulticastInput> multicast;
    // Trimmed; empty removes the stored range. Nothing: it does not parse while the
    // network scan is off.
    std::optional<QString> ipRange;
    bool multicastScan = false;
    bool mdnsScan = false;
    bool fullNetScan = false;
};

struct NetworkSettingsCheck
{
    std::optional<NetworkSettingsInput> input;
    // "errors.invalidPort", "errors.invalidMulticastGroup" or "errors.invalidIpRange".
    QString errorKey;
};

NetworkSettingsCheck checkNetworkSettings(const QString &portText, const QString &multicastText,
                                          const QString &ipRangeText, bool multicastScan, bool mdnsScan,
                                          bool fullNetScan);

} // namespace Glintpane
