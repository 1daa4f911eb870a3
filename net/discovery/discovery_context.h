#pragma once

#include "core/records/settings_state.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Glintpane {

// What the discovery services read from the rest of the application. Every value is
// read afresh at each use, so a changed setting or a restarted server is seen at once.
struct DiscoveryContext
{
    std::function<SettingsState()> settings{};
    // This device's certificate fingerprint (40 lower-case hex digits).
    std::function<QString()> fingerprint{};
    // The running server's port; none while the server is stopped.
    std::function<std::optional<quint16>()> serverPort{};
    // This device's addresses on the local network, in order.
    std::function<QStringList()> localIps{};
    // Appends one line to the network log ("[UDP] ...", "[mDNS] ...").
    std::function<void(const QString &line)> addLog{};
};

} // namespace Glintpane
