#include "net/security/peer_tls_configuration.h"

#include "net/security/tls_identity.h"

#include <QSslCipher>

namespace Glintpane {

void applyPeerTlsPolicy(QSslConfiguration &tls)
{
    // In order of preference; TLS 1.3 suites are all AEAD with ephemeral keys.
    static const char *const names[] = {
        "TLS_AES_128_GCM_SHA256",        "TLS_AES_256_GCM_SHA384",        "TLS_CHACHA20_POLY1305_SHA256",
        "ECDHE-ECDSA-AES128-GCM-SHA256", "ECDHE-RSA-AES128-GCM-SHA256",   "ECDHE-ECDSA-AES256-GCM-SHA384",
        "ECDHE-RSA-AES256-GCM-SHA384",   "ECDHE-ECDSA-CHACHA20-POLY1305", "ECDHE-RSA-CHACHA20-POLY1305"};
    QList<QSslCipher> ciphers;
    for (const char *name : names) {
        const QSslCipher cipher(QString::fromLatin1(name));
        if (!cipher.isNull())
            ciphers.append(cipher);
    }
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setCiphers(ciphers);
}

QSslConfiguration peerTlsConfiguration(const TlsIdentity &identity)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    applyPeerTlsPolicy(tls);
    tls.setLocalCertificate(identity.certificate);
    tls.setPrivateKey(identity.privateKey);
    // No authority is trusted, so every peer certificate raises errors and reaches
    // the pinning rule; nothing is accepted in advance.
    tls.setCaCertificates({});
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
    tls.setSslOption(QSsl::SslOptionDisableServerNameIndication, true);
    // A resumed session skips the certificate check: every connection does a full
    // handshake.
    tls.setSslOption(QSsl::SslOptionDisableSessionSharing, true);
    tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, true);
    return tls;
}

} // namespace Glintpane
