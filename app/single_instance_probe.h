#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace Glintpane {

class StoreLock;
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

    // Without a stored identity (a first start, a store just reset) the call presents
    // no certificate; the route needs none.
    static QCoro::Task<bool> askRunningInstance(std::optional<StoredSecurityContext> securityContext,
                                                qint64 port,
                                                std::chrono::milliseconds answerLimit = kAnswerLimit,
                                                std::chrono::milliseconds connectTimeout = kConnectTimeout);

    // A launch whose data folder another process holds (StoreLock) asks that instance,
    // at the port and with the identity its store holds at each try, until it answers,
    // the folder comes free (the other process ended) or `budget` has passed. An
    // instance still making its identity or starting its server answers once it can.
    enum class HeldStoreOutcome { shown, lockTaken, noAnswer };
    // Long enough for a first start's key search and server start on a loaded machine.
    static constexpr std::chrono::milliseconds kHeldStoreBudget{90000};
    // A busy instance's TLS handshake and answer.
    static constexpr std::chrono::milliseconds kHeldStoreConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kHeldStoreAnswerLimit{20000};
    static QCoro::Task<HeldStoreOutcome>
    askInstanceHolding(StoreLock &lock, QString storeFile,
                       std::chrono::milliseconds budget = kHeldStoreBudget);
};

} // namespace Glintpane
