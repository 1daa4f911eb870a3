#pragma once

#include "core/records/record.h"

#include <QStringList>

namespace Glintpane {

// This device's IPv4 addresses on the local network, in order; `initialized` once
// they were read.
struct NetworkState
{
    QStringList localIps{};
    bool initialized = false;

    struct Changes
    {
        std::optional<QStringList> localIps{};
        std::optional<bool> initialized{};
    };

    RECORD(NetworkState)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(localIps), RECORD_FIELD(initialized)};
        return table;
    }
};

} // namespace Glintpane
