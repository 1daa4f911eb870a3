#pragma once

#include "core/records/device.h"
#include "core/records/one_answer_channel.h"
#include "core/records/receiving_file.h"
#include "core/records/record.h"
#include "core/records/session_status.h"

#include <QMap>
#include <QString>

#include <memory>

namespace Glintpane {

// The one incoming upload, held in the server state. Times are milliseconds since the
// epoch. `responseHandler` answers the acceptance of the offered files and is cleared
// once they are accepted. Holds a handle, so it has no JSON form.
struct ReceiveSessionState
{
    QString sessionId{};
    SessionStatus status = SessionStatus::waiting;
    Device sender{};
    QMap<QString, ReceivingFile> files{}; // by the sender's file id
    std::optional<qint64> startTime{};
    std::optional<qint64> endTime{};
    QString destinationDirectory{};
    std::shared_ptr<OneAnswerChannel> responseHandler{};

    struct Changes
    {
        std::optional<QString> sessionId{};
        std::optional<SessionStatus> status{};
        std::optional<Device> sender{};
        std::optional<QMap<QString, ReceivingFile>> files{};
        NullableArg<qint64> startTime{};
        NullableArg<qint64> endTime{};
        std::optional<QString> destinationDirectory{};
        NullableArg<std::shared_ptr<OneAnswerChannel>> responseHandler{};
    };

    RECORD(ReceiveSessionState)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(sessionId),
                                             RECORD_FIELD(status),
                                             RECORD_FIELD(sender),
                                             RECORD_FIELD(files),
                                             RECORD_FIELD(startTime),
                                             RECORD_FIELD(endTime),
                                             RECORD_FIELD(destinationDirectory),
                                             RECORD_FIELD(responseHandler)};
        return table;
    }
};

} // namespace Glintpane
