#include "net/client/peer_tls_configuration.h"

#include "net/security/tls_identity.h"

QSslConfiguration peerTlsConfiguration(const TlsIdentity &identity)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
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
