#pragma once

#include "core/records/send_session_state.h"
#include "core/state/container.h"
#include "core/state/notifier.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace Glintpane {

// The send sessions of this device, by session id. Lower floors read it (a peer that we
// are sending to is busy); the upload sender in the capture floor drives it. Every change
// goes through `updateSessionEntry`, so an update that arrives after its session was
// removed changes nothing.
class SendNotifier : public Notifier<QMap<QString, SendSessionState>>
{
public:
    using Update = std::function<std::optional<SendSessionState>(const SendSessionState &)>;

    QMap<QString, SendSessionState> init() override { return {}; }

    // Puts the session under its id, replacing any entry with that id.
    void putSession(const SendSessionState &session);
    // Applies the update to the entry of the id; nothing when the entry is absent or the
    // update gives nothing.
    void updateSessionEntry(const QString &sessionId, const Update &update);
    // The session exists, is sending and its cancellation handle was not cancelled.
    bool isSending(const QString &sessionId) const;
    // Drops the session's progress and its entry (nothing when absent).
    void removeSession(const QString &sessionId);
};

extern const NotifierSlot<SendNotifier> sendProvider;

} // namespace Glintpane
