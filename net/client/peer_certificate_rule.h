#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSslCertificate;
class QSslError;

namespace Glintpane {

class EndpointCache;

// Decides the certificate a peer showed in the handshake of a new connection: it is
// recorded as observed; a call made under pins accepts exactly those (a call to a known
// device, or the check of an announced endpoint, pins its one target); a call without
// pins accepts what the endpoint cache's rule takes. `certificate` is the socket's peer
// certificate (null when not yet known; the errors' certificates are tried then).
// Gives the reason for refusing, or nothing when the certificate is accepted.
std::optional<QString> peerCertificateRefusal(EndpointCache &cache, const QString &endpointKey,
                                              const QStringList &pins, QSslCertificate certificate,
                                              const QList<QSslError> &errors);
// The same rule for a certificate known by its DER bytes (empty: none was shown).
std::optional<QString> peerCertificateRefusal(EndpointCache &cache, const QString &endpointKey,
                                              const QStringList &pins, const QByteArray &der);
// The decision of the rule for a call under pins (not empty), which needs nothing of the
// cache and so may run on any thread; the caller records what was shown
// (EndpointCache::checkPeerCertificate) on the cache's thread.
std::optional<QString> pinnedCertificateRefusal(const QString &endpointKey, const QStringList &pins,
                                                const QByteArray &der);

} // namespace Glintpane
