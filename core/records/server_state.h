#pragma once

#include "core/records/one_answer_channel.h"
#include "core/records/receive_session_state.h"
#include "core/records/record.h"
#include "core/records/server_handle.h"

#include <QString>

#include <memory>

namespace Glintpane {

// The running HTTPS server; the server slot holds none while it is stopped.
// `pairFingerprint` and `pairResponseHandler` are set and cleared together: at most
// one pairing request waits for the user. Holds handles, so it has no JSON form.
struct ServerState
{
    std::shared_ptr<ServerHandle> httpServer{};
    QString alias{};
    qint64 port = 0;
    std::optional<ReceiveSessionState> session{};
    std::optional<QString> pairFingerprint{};
    std::shared_ptr<OneAnswerChannel> pairResponseHandler{};

    struct Changes
    {
        NullableArg<std::shared_ptr<ServerHandle>> httpServer{};
        std::optional<QString> alias{};
        std::optional<qint64> port{};
        NullableArg<ReceiveSessionState> session{};
        NullableArg<QString> pairFingerprint{};
        NullableArg<std::shared_ptr<OneAnswerChannel>> pairResponseHandler{};
    };

    RECORD(ServerState)
    static const auto &fields()
    {
        static const auto table = std::tuple{
            RECORD_FIELD(httpServer), RECORD_FIELD(alias),           RECORD_FIELD(port),
            RECORD_FIELD(session),    RECORD_FIELD(pairFingerprint), RECORD_FIELD(pairResponseHandler)};
        return table;
    }
};

} // namespace Glintpane
