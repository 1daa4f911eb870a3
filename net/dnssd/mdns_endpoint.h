#pragma once

#include <QString>

#include <optional>

namespace Glintpane {

// Where a verified DNS-SD service answered.
struct MdnsEndpoint
{
    QString ip{};
    quint16 port = 0;
    std::optional<QString> fingerprint{};
    bool operator==(const MdnsEndpoint &) const = default;
};

} // namespace Glintpane
