#include "net/security/tls_identity.h"

#include "net/security/pem_text.h"
#include "net/security/security_context_error.h"

TlsIdentity TlsIdentity::fromStored(const QString &privateKeyBody, const QString &certificateBody)
{
    TlsIdentity identity;
    identity.privateKey = QSslKey(privateKeyPem(privateKeyBody), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (identity.privateKey.isNull())
        throw SecurityContextError("The stored private key cannot be read");
    identity.certificate = QSslCertificate(certificatePem(certificateBody), QSsl::Pem);
    if (identity.certificate.isNull())
        throw SecurityContextError("The stored certificate cannot be read");
    return identity;
}
