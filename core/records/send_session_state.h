#pragma once

#include "core/records/cancel_token.h"
#include "core/records/device.h"
#include "core/records/record.h"
#include "core/records/sending_file.h"
#include "core/records/session_status.h"

#include <QMap>
#include <QString>

#include <memory>

namespace Glintpane {

// One outgoing upload. `sessionId` is this sender's id (for a capture, the capture
// id), `remoteSessionId` the receiver's answer to "pre-upload". Times are
// milliseconds since the epoch. Holds a handle, so it has no JSON form.
struct SendSessionState
{
    QString sessionId{};
    std::optional<QString> remoteSessionId{};
    SessionStatus status = SessionStatus::waiting;
    Device target{};
    QMap<QString, SendingFile> files{}; // by file id
    std::optional<qint64> startTime{};
    std::optional<qint64> endTime{};
    std::shared_ptr<CancelToken> cancelToken{};
    std::optional<QString> errorMessage{};

    struct Changes
    {
        std::optional<QString> sessionId{};
        NullableArg<QString> remoteSessionId{};
        std::optional<SessionStatus> status{};
        std::optional<Device> target{};
        std::optional<QMap<QString, SendingFile>> files{};
        NullableArg<qint64> startTime{};
        NullableArg<qint64> endTime{};
        NullableArg<std::shared_ptr<CancelToken>> cancelToken{};
        NullableArg<QString> errorMessage{};
    };

    RECORD(SendSessionState)
    static const auto &fields()
    {
        static const auto table =
            std::tuple{RECORD_FIELD(sessionId), RECORD_FIELD(remoteSessionId), RECORD_FIELD(status),
                       RECORD_FIELD(target),    RECORD_FIELD(files),           RECORD_FIELD(startTime),
                       RECORD_FIELD(endTime),   RECORD_FIELD(cancelToken),     RECORD_FIELD(errorMessage)};
        return table;
    }
};

} // namespace Glintpane
