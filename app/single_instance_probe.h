#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

struct StoredSecurityContext;

// Asks an instance already running on this computer to come to the front: a POST to
// its "show" route on 127.0.0.1 at the stored port, with the application identifier
// as its token. True only when it answered with a success status; any failure
// (nothing listening, a refused token, a TLS failure, no answer within `answerLimit`)
// is false, and this launch carries on as the only instance.
class SingleInstanceProbe
{
public:
    // Opening the connection and sending the request; nothing running costs no more.
    static constexpr std::chrono::milliseconds kConnectTimeout{100};
    // A running instance answers at once; a port held by something that accepts and
    // stays silent must not hold the launch up for longer than this.
    static constexpr std::chrono::milliseconds kAnswerLimit{1500};

    static QCoro::Task<bool> askRunningInstance(StoredSecurityContext securityContext, qint64 port,
                                                std::chrono::milliseconds answerLimit = kAnswerLimit,
                                                std::chrono::milliseconds connectTimeout = kConnectTimeout);
};
