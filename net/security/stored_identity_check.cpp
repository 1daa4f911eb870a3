#include "net/security/stored_identity_check.h"

#include "core/records/stored_security_context.h"
#include "net/security/pem_text.h"
#include "net/security/security_context_error.h"
#include "net/security/tls_identity.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// Whether the private key (PKCS #1 DER) is the one of the certificate (DER).
bool keyMatchesCertificate(const QByteArray &keyDer, const QByteArray &certificateDer)
{
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(keyDer.constData());
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &keyBytes, long(keyDer.size())), EVP_PKEY_free);
    const auto *certificateBytes = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(
        d2i_X509(nullptr, &certificateBytes, long(certificateDer.size())), X509_free);
    return key && certificate && X509_check_private_key(certificate.get(), key.get()) == 1;
}

} // namespace

std::optional<QString> storedIdentityProblem(const StoredSecurityContext &context)
{
    try {
        const TlsIdentity identity = TlsIdentity::fromStored(context);
        const QByteArray certificateDer = identity.certificate.toDer();
        if (derFingerprint(certificateDer) != context.certificateHash)
            return QStringLiteral("The stored fingerprint is not the certificate's");
        if (!keyMatchesCertificate(QByteArray::fromBase64(context.privateKey.toLatin1()), certificateDer))
            return QStringLiteral("The stored private key does not belong to the certificate");
    } catch (const SecurityContextError &error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}
