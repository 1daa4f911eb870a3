#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class EndpointCache;
class QSslCertificate;
class QSslError;

// Decides the certificate a peer showed in the handshake of a new connection: it is
// recorded as observed, and accepted only when the endpoint cache takes it and, when
// the call was made under pins, it is one of them. `certificate` is the socket's peer
// certificate (null when not yet known; the errors' certificates are tried then).
// Gives the reason for refusing, or nothing when the certificate is accepted.
std::optional<QString> peerCertificateRefusal(EndpointCache &cache, const QString &endpointKey,
                                              const QStringList &pins, QSslCertificate certificate,
                                              const QList<QSslError> &errors);
