#pragma once

#include <QSslConfiguration>

namespace Glintpane {

struct TlsIdentity;

// What every TLS connection between peers speaks, the server's and every client's:
// TLS 1.2 with ECDHE key exchange and AEAD ciphers only (forward secret, no CBC, no
// SHA-1 MACs), or TLS 1.3. Peers are copies of this program, so nothing older is
// needed. The one place that sets it.
void applyPeerTlsPolicy(QSslConfiguration &tls);

// The TLS settings of every connection to a peer: the policy above, this device's
// certificate and key, no trusted authority (every peer certificate reaches the
// pinning rule), HTTP/1.1 only, no server name indication and no resumed sessions.
QSslConfiguration peerTlsConfiguration(const TlsIdentity &identity);

} // namespace Glintpane
