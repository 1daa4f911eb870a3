#include "net/client/peer_certificate_rule.h"

#include "net/client/endpoint_cache.h"
#include "net/security/pem_text.h"

#include <QSslCertificate>
#include <QSslError>

namespace Glintpane {

std::optional<QString> peerCertificateRefusal(EndpointCache &cache, const QString &endpointKey,
                                              const QStringList &pins, QSslCertificate certificate,
                                              const QList<QSslError> &errors)
{
    for (qsizetype i = 0; certificate.isNull() && i < errors.size(); ++i)
        certificate = errors.at(i).certificate();
    if (certificate.isNull())
        return endpointKey + QLatin1String(" presented no certificate");
    const QString fingerprint = derFingerprint(certificate.toDer());
    const bool cacheAccepts = cache.checkPeerCertificate(fingerprint, endpointKey);
    if (pins.isEmpty() ? cacheAccepts : pins.contains(fingerprint))
        return std::nullopt;
    return QLatin1String("The certificate of ") + endpointKey + QLatin1String(" (") + fingerprint +
           QLatin1String(") is not the expected one");
}

} // namespace Glintpane
