#pragma once

#include <QSslConfiguration>

struct TlsIdentity;

// The TLS settings of every connection to a peer: this device's certificate and key,
// no trusted authority (every peer certificate reaches the pinning rule), HTTP/1.1
// only, no server name indication and no resumed sessions.
QSslConfiguration peerTlsConfiguration(const TlsIdentity &identity);
