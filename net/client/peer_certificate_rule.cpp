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
    return peerCertificateRefusal(cache, endpointKey, pins, certificate.toDer());
}

namespace {

std::optional<QString> refusalUnless(bool accepted, const QString &endpointKey, const QString &fingerprint)
{
    if (accepted)
        return std::nullopt;
    return QLatin1String("The certificate of ") + endpointKey + QLatin1String(" (") + fingerprint +
           QLatin1String(") is not the expected one");
}

QString noCertificate(const QString &endpointKey)
{
    return endpointKey + QLatin1String(" presented no certificate");
}

} // namespace

std::optional<QString> peerCertificateRefusal(EndpointCache &cache, const QString &endpointKey,
                                              const QStringList &pins, const QByteArray &der)
{
    if (der.isEmpty())
        return noCertificate(endpointKey);
    const QString fingerprint = derFingerprint(der);
    const bool cacheAccepts = cache.checkPeerCertificate(fingerprint, endpointKey);
    return refusalUnless(pins.isEmpty() ? cacheAccepts : pins.contains(fingerprint), endpointKey,
                         fingerprint);
}

std::optional<QString> pinnedCertificateRefusal(const QString &endpointKey, const QStringList &pins,
                                                const QByteArray &der)
{
    if (der.isEmpty())
        return noCertificate(endpointKey);
    const QString fingerprint = derFingerprint(der);
    return refusalUnless(pins.contains(fingerprint), endpointKey, fingerprint);
}

} // namespace Glintpane
