#pragma once

#include "core/records/stored_security_context.h"

#include <QCoroTask>
#include <QString>

namespace Glintpane {

class PeerHttpClient;

// The status with which this device's own server on 127.0.0.1 answers "info" asked
// with this device's own fingerprint: 412 ("Self-discovered") from a server that is
// ours and serving. Throws when no reply arrives.
QCoro::Task<int> ownInfoStatus(PeerHttpClient &client, quint16 port, QString ownFingerprint);

// Asks the just-bound server until it answers as above: up to 20 attempts 50 ms apart,
// each on a fresh client that accepts any certificate (it only talks to 127.0.0.1) and
// gives up connecting after 500 ms. Throws ServerStartError with the last problem seen
// when the server never does.
QCoro::Task<void> waitUntilServerReady(StoredSecurityContext securityContext, quint16 port);

} // namespace Glintpane
