#include "net/security/tls_identity.h"

#include "core/records/stored_security_context.h"
#include "net/security/pem_text.h"
#include "net/security/security_context_error.h"

namespace Glintpane {

TlsIdentity TlsIdentity::fromStored(const StoredSecurityContext &context)
{
    TlsIdentity identity;
    identity.privateKey = QSslKey(privateKeyPem(context.privateKey), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (identity.privateKey.isNull())
        throw SecurityContextError("The stored private key cannot be read");
    identity.certificate = QSslCertificate(certificatePem(context.certificate), QSsl::Pem);
    if (identity.certificate.isNull())
        throw SecurityContextError("The stored certificate cannot be read");
    return identity;
}

} // namespace Glintpane
