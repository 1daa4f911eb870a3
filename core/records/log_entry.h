#pragma once

#include "core/records/record.h"

#include <QDateTime>
#include <QString>

namespace Glintpane {

// One line of the network log.
struct LogEntry
{
    QDateTime timestamp{};
    QString log{};

    struct Changes
    {
        std::optional<QDateTime> timestamp{};
        std::optional<QString> log{};
    };

    RECORD(LogEntry)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(timestamp), RECORD_FIELD(log)};
        return table;
    }
};

} // namespace Glintpane
