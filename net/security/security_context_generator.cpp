#include "net/security/security_context_generator.h"

#include "net/security/pem_text.h"
#include "net/security/security_context_error.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

namespace Glintpane {

namespace {

constexpr unsigned int keyBits = 2048;
constexpr long validityDays = 15330;

template <typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};

using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using ReqPtr = std::unique_ptr<X509_REQ, Deleter<X509_REQ, X509_REQ_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using NamePtr = std::unique_ptr<X509_NAME, Deleter<X509_NAME, X509_NAME_free>>;
using EncoderPtr = std::unique_ptr<OSSL_ENCODER_CTX, Deleter<OSSL_ENCODER_CTX, OSSL_ENCODER_CTX_free>>;

void bioFree(BIO *bio)
{
    BIO_free(bio);
}
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, bioFree>>;

[[noreturn]] void fail(const char *step)
{
    std::string what = std::string("Generating the security context failed: ") + step;
    if (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        what += std::string(" (") + text + ")";
    }
    ERR_clear_error();
    throw SecurityContextError(what);
}

void check(bool ok, const char *step)
{
    if (!ok)
        fail(step);
}

QString bioText(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QString::fromLatin1(data, size);
}

// The subject in its fixed order. Only the common name has a value; the others are
// present and empty. They are written as plain string types, because the checked
// writer refuses an empty country name (it wants two letters).
NamePtr subjectName(const QString &commonName)
{
    NamePtr name(X509_NAME_new());
    check(name != nullptr, "subject");
    const QByteArray cn = commonName.toUtf8();
    check(X509_NAME_add_entry_by_txt(name.get(), "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char *>(cn.constData()), int(cn.size()),
                                     -1, 0) == 1,
          "common name");
    static const unsigned char empty[] = "";
    const struct
    {
        const char *field;
        int type;
    } blanks[] = {{"O", V_ASN1_UTF8STRING},
                  {"OU", V_ASN1_UTF8STRING},
                  {"L", V_ASN1_UTF8STRING},
                  {"ST", V_ASN1_UTF8STRING},
                  {"C", V_ASN1_PRINTABLESTRING}};
    for (const auto &blank : blanks)
        check(X509_NAME_add_entry_by_txt(name.get(), blank.field, blank.type, empty, 0, -1, 0) == 1,
              blank.field);
    return name;
}

PKeyPtr generateKey()
{
    // Primes come from the library's default CSPRNG; its primality testing is at
    // least as strict as certainty 12 for 1024-bit primes.
    PKeyPtr key(EVP_RSA_gen(keyBits));
    check(key != nullptr, "RSA key generation");
    return key;
}

ReqPtr signingRequest(EVP_PKEY *key, const QString &commonName)
{
    ReqPtr req(X509_REQ_new());
    check(req != nullptr, "request");
    check(X509_REQ_set_version(req.get(), 0) == 1, "request version");
    const NamePtr subject = subjectName(commonName);
    check(X509_REQ_set_subject_name(req.get(), subject.get()) == 1, "request subject");
    check(X509_REQ_set_pubkey(req.get(), key) == 1, "request key");
    check(X509_REQ_sign(req.get(), key, EVP_sha256()) > 0, "request signature");
    return req;
}

X509Ptr selfSignedCertificate(X509_REQ *req, EVP_PKEY *key)
{
    X509Ptr cert(X509_new());
    check(cert != nullptr, "certificate");
    check(X509_set_version(cert.get(), X509_VERSION_3) == 1, "certificate version");
    check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1, "serial number");
    X509_NAME *subject = X509_REQ_get_subject_name(req);
    check(X509_set_subject_name(cert.get(), subject) == 1, "certificate subject");
    check(X509_set_issuer_name(cert.get(), subject) == 1, "certificate issuer");
    check(X509_set_pubkey(cert.get(), X509_REQ_get0_pubkey(req)) == 1, "certificate key");
    time_t now = time(nullptr);
    check(X509_time_adj_ex(X509_getm_notBefore(cert.get()), 0, 0, &now) != nullptr, "start of validity");
    check(X509_time_adj_ex(X509_getm_notAfter(cert.get()), validityDays, 0, &now) != nullptr,
          "end of validity");
    // The request's signature algorithm, SHA-256 with RSA.
    const int algorithm = X509_REQ_get_signature_nid(req);
    int digest = NID_undef;
    check(OBJ_find_sigid_algs(algorithm, &digest, nullptr) == 1, "signature algorithm");
    check(X509_sign(cert.get(), key, EVP_get_digestbynid(digest)) > 0, "certificate signature");
    return cert;
}

QString certificatePemText(X509 *cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio && PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    return bioText(bio.get());
}

// The traditional PKCS #1 RSAPrivateKey; the library's default would be PKCS #8.
QString privateKeyPemText(EVP_PKEY *key)
{
    EncoderPtr encoder(
        OSSL_ENCODER_CTX_new_for_pkey(key, OSSL_KEYMGMT_SELECT_KEYPAIR, "PEM", "type-specific", nullptr));
    check(encoder && OSSL_ENCODER_CTX_get_num_encoders(encoder.get()) > 0, "private key encoder");
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio && OSSL_ENCODER_to_bio(encoder.get(), bio.get()) == 1, "private key PEM");
    return bioText(bio.get());
}

} // namespace

StoredSecurityContext generateSecurityContext(const QString &commonName)
{
    const PKeyPtr key = generateKey();
    const ReqPtr req = signingRequest(key.get(), commonName);
    const X509Ptr cert = selfSignedCertificate(req.get(), key.get());
    const QString certPem = certificatePemText(cert.get());
    StoredSecurityContext context;
    context.certificateHash = certificateFingerprint(certPem);
    context.privateKey = stripPemArmor(privateKeyPemText(key.get()));
    context.certificate = stripPemArmor(certPem);
    return context;
}

QCoro::Task<StoredSecurityContext> generateSecurityContextOnWorker(const QString &commonName)
{
    // A worker's exception would reach us wrapped; carry its text back instead.
    struct Outcome
    {
        StoredSecurityContext context;
        std::string error;
    };
    const QFuture<Outcome> generating = QtConcurrent::run([commonName] {
        Outcome result;
        try {
            result.context = generateSecurityContext(commonName);
        } catch (const std::exception &e) {
            result.error = e.what();
        }
        return result;
    });
    const Outcome outcome = co_await generating;
    if (!outcome.error.empty())
        throw SecurityContextError(outcome.error);
    co_return outcome.context;
}

} // namespace Glintpane
