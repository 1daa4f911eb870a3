#include "net/security/stored_identity_check.h"

#include "core/records/stored_security_context.h"
#include "net/security/pem_text.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace Glintpane {

namespace {

// The check reads the PEM texts with OpenSSL itself, the library Qt's TLS backend reads
// them with, so that a start does not load that backend before its window is drawn.
template <typename T, void (*Free)(T *)> struct OpenSslDeleter
{
    void operator()(T *object) const { Free(object); }
};
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;

BioPtr readOnlyBio(const QByteArray &bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

// The certificate's DER encoding, or nothing when it does not parse or encode.
std::optional<QByteArray> certificateDer(X509 *certificate)
{
    const int length = i2d_X509(certificate, nullptr);
    if (length <= 0)
        return std::nullopt;
    QByteArray der(length, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(der.data());
    if (i2d_X509(certificate, &out) != length)
        return std::nullopt;
    return der;
}

} // namespace

std::optional<QString> storedIdentityProblem(const StoredSecurityContext &context)
{
    const QByteArray keyPem = privateKeyPem(context.privateKey);
    const BioPtr keyBio = readOnlyBio(keyPem);
    const KeyPtr key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return QStringLiteral("The stored private key cannot be read");

    const QByteArray certificatePemText = certificatePem(context.certificate);
    const BioPtr certificateBio = readOnlyBio(certificatePemText);
    const CertificatePtr certificate(
        certificateBio ? PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr) : nullptr);
    const std::optional<QByteArray> der = certificate ? certificateDer(certificate.get()) : std::nullopt;
    if (!der)
        return QStringLiteral("The stored certificate cannot be read");

    if (derFingerprint(*der) != context.certificateHash)
        return QStringLiteral("The stored fingerprint is not the certificate's");
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        return QStringLiteral("The stored private key does not belong to the certificate");
    return std::nullopt;
}

} // namespace Glintpane
