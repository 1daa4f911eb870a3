#pragma once

#include <QString>

#include <array>
#include <optional>

namespace Glintpane {

// An IPv4 address literal: four decimal numbers 0 to 255 joined by dots, nothing else
// ("10.0.0.7"; not "10.7", "host.local" or "fe80::1").
std::optional<std::array<quint8, 4>> parseDottedIpv4(const QString &text);

} // namespace Glintpane
