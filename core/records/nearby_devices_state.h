#pragma once

#include "core/records/device.h"
#include "core/records/ordered_map.h"
#include "core/records/record.h"

#include <QSet>
#include <QString>

namespace Glintpane {

// The peers found on the network, one per IP address in insertion order.
// `runningIps` are the local addresses whose subnet scan runs. Nothing changes
// `discoverable`, so copyWith has no parameter for it.
struct NearbyDevicesState
{
    QSet<QString> runningIps{};
    OrderedMap<QString, Device> devices{};
    bool scanningNow = false;
    bool discoverable = true;

    struct Changes
    {
        std::optional<QSet<QString>> runningIps{};
        std::optional<OrderedMap<QString, Device>> devices{};
        std::optional<bool> scanningNow{};
    };

    RECORD(NearbyDevicesState)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(runningIps), RECORD_FIELD(devices),
                                             RECORD_FIELD(scanningNow), RECORD_FIXED_FIELD(discoverable)};
        return table;
    }
};

} // namespace Glintpane
