#include "net/client/tls_client_engine.h"

#include <QMutex>
#include <QSslCertificate>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslKey>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Glintpane {

namespace {

constexpr unsigned char alpnHttp11[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
constexpr int decryptStep = 256 * 1024;

// OpenSSL's error queue belongs to the thread, which Qt's own TLS shares: every step
// starts from an empty queue and leaves none behind.
QString takeOpenSslErrors(const char *what)
{
    QString text = QString::fromLatin1(what);
    for (unsigned long code = ERR_get_error(); code != 0; code = ERR_get_error()) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += QLatin1String(": ") + QString::fromLatin1(reason);
    }
    return text;
}

ssl_ctx_st *newContext(const QSslConfiguration &tls)
{
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return nullptr;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // The suites of the peers' TLS policy (peer_tls_configuration), as Qt's own
    // connections take them.
    QByteArray tls12Suites;
    QByteArray tls13Suites;
    for (const QSslCipher &cipher : tls.ciphers()) {
        QByteArray &suites = cipher.protocol() == QSsl::TlsV1_3 ? tls13Suites : tls12Suites;
        suites += (suites.isEmpty() ? "" : ":") + cipher.name().toLatin1();
    }
    if ((!tls12Suites.isEmpty() && SSL_CTX_set_cipher_list(context, tls12Suites.constData()) != 1) ||
        (!tls13Suites.isEmpty() && SSL_CTX_set_ciphersuites(context, tls13Suites.constData()) != 1)) {
        SSL_CTX_free(context);
        return nullptr;
    }
    // Every connection does a full handshake, so every one is checked.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_options(context, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_alpn_protos(context, alpnHttp11, sizeof alpnHttp11);
    // Without this the outcome of the verification below would be ignored.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);

    // A configuration without an identity (a launch still making its own) presents none.
    const QByteArray certificateDer = tls.localCertificate().toDer();
    const QByteArray keyDer = tls.privateKey().toDer();
    if (!certificateDer.isEmpty() || !keyDer.isEmpty()) {
        const auto *certificateBytes = reinterpret_cast<const unsigned char *>(certificateDer.constData());
        X509 *certificate = d2i_X509(nullptr, &certificateBytes, long(certificateDer.size()));
        const auto *keyBytes = reinterpret_cast<const unsigned char *>(keyDer.constData());
        EVP_PKEY *key = d2i_AutoPrivateKey(nullptr, &keyBytes, long(keyDer.size()));
        const bool identityTaken = certificate && key && SSL_CTX_use_certificate(context, certificate) == 1 &&
                                   SSL_CTX_use_PrivateKey(context, key) == 1 &&
                                   SSL_CTX_check_private_key(context) == 1;
        X509_free(certificate);
        EVP_PKEY_free(key);
        if (!identityTaken) {
            SSL_CTX_free(context);
            return nullptr;
        }
    }
    SSL_CTX_set_cert_verify_callback(context, &TlsClientEngine::verifyCertificate, nullptr);
    return context;
}

// The identity a context presents: the certificate, whose public key its private key
// was checked against, and the suites.
QByteArray contextKey(const QSslConfiguration &tls)
{
    QByteArray key = tls.localCertificate().toDer();
    for (const QSslCipher &cipher : tls.ciphers())
        key += ':' + cipher.name().toLatin1();
    return key;
}

} // namespace

// Making a context (parsing and checking the identity's key, OpenSSL's method tables)
// costs about 5 ms of the event loop; each connection gets its own SSL object from the
// one context of the identity instead, still without resuming any session.
std::shared_ptr<ssl_ctx_st> TlsClientEngine::sharedContext(const QSslConfiguration &tls)
{
    struct Last
    {
        QMutex mutex;
        QByteArray key;
        std::shared_ptr<SSL_CTX> context;
    };
    // Never destroyed: connections may still end while the program exits.
    static Last *const last = new Last;
    const QByteArray key = contextKey(tls);
    const QMutexLocker lock(&last->mutex);
    if (!last->context || key != last->key) {
        SSL_CTX *made = newContext(tls);
        if (!made)
            return nullptr;
        last->context.reset(made, SSL_CTX_free);
        last->key = key;
    }
    return last->context;
}

int TlsClientEngine::engineIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

TlsClientEngine::TlsClientEngine(const QSslConfiguration &tls, CertificateCheck check)
    : m_check(std::move(check)), m_ssl(nullptr, SSL_free)
{
    ERR_clear_error();
    const std::shared_ptr<ssl_ctx_st> context = sharedContext(tls);
    if (context)
        m_ssl.reset(SSL_new(context.get()));
    if (m_ssl && SSL_set_ex_data(m_ssl.get(), engineIndex(), this) == 1) {
        m_incoming = BIO_new(BIO_s_mem());
        m_outgoing = BIO_new(BIO_s_mem());
    }
    if (!m_ssl || !m_incoming || !m_outgoing) {
        BIO_free(m_incoming);
        BIO_free(m_outgoing);
        m_incoming = m_outgoing = nullptr;
        m_failure = takeOpenSslErrors("The TLS connection could not be set up");
        m_ssl.reset();
        return;
    }
    // An empty incoming buffer means "more to come", not the end of the stream.
    BIO_set_mem_eof_return(m_incoming, -1);
    SSL_set_bio(m_ssl.get(), m_incoming, m_outgoing);
    SSL_set_connect_state(m_ssl.get());
}

TlsClientEngine::~TlsClientEngine() = default;

// Takes the place of OpenSSL's own verification: no authority is trusted, the peer's
// certificate is decided by the caller's rule alone.
int TlsClientEngine::verifyCertificate(x509_store_ctx_st *store, void *)
{
    const auto *ssl =
        static_cast<const SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto *engine = ssl ? static_cast<TlsClientEngine *>(SSL_get_ex_data(ssl, engineIndex())) : nullptr;
    if (!engine) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    X509 *leaf = X509_STORE_CTX_get0_cert(store);
    QByteArray certificate;
    if (leaf) {
        const int length = i2d_X509(leaf, nullptr);
        if (length > 0) {
            QByteArray der(length, Qt::Uninitialized);
            auto *out = reinterpret_cast<unsigned char *>(der.data());
            if (i2d_X509(leaf, &out) == length)
                certificate = std::move(der);
        }
    }
    const std::optional<QString> refusal = engine->m_check(certificate);
    if (!refusal)
        return 1;
    engine->m_certificateRefused = true;
    engine->m_failure = *refusal;
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

void TlsClientEngine::takeIncoming(QByteArrayView bytes)
{
    if (m_ssl && !bytes.isEmpty())
        BIO_write(m_incoming, bytes.data(), int(bytes.size()));
}

TlsClientEngine::Progress TlsClientEngine::handshake()
{
    if (!m_ssl || m_broken)
        return Progress::failed;
    ERR_clear_error();
    const int result = SSL_do_handshake(m_ssl.get());
    if (result == 1)
        return Progress::done;
    return failWith(result, "The TLS handshake failed");
}

bool TlsClientEngine::encrypt(QByteArrayView plain)
{
    if (!m_ssl || m_broken)
        return false;
    while (!plain.isEmpty()) {
        ERR_clear_error();
        size_t written = 0;
        const int result = SSL_write_ex(m_ssl.get(), plain.data(), size_t(plain.size()), &written);
        if (result != 1) {
            // The outgoing buffer grows as needed, so a write waits for nothing.
            failWith(-1, "Encrypting the request failed");
            return false;
        }
        plain = plain.sliced(qsizetype(written));
    }
    return true;
}

TlsClientEngine::Progress TlsClientEngine::decrypt(QByteArray &plain)
{
    if (!m_ssl || m_broken)
        return Progress::failed;
    while (true) {
        const qsizetype before = plain.size();
        plain.resize(before + decryptStep);
        ERR_clear_error();
        size_t read = 0;
        const int result = SSL_read_ex(m_ssl.get(), plain.data() + before, decryptStep, &read);
        plain.resize(before + qsizetype(read));
        if (result == 1)
            continue;
        if (SSL_get_error(m_ssl.get(), result) == SSL_ERROR_ZERO_RETURN) {
            ERR_clear_error();
            return Progress::done;
        }
        // Waiting for more records, or broken.
        return failWith(result, "Reading the reply failed");
    }
}

TlsClientEngine::Progress TlsClientEngine::failWith(int result, const char *what)
{
    const int error = SSL_get_error(m_ssl.get(), result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        ERR_clear_error();
        return Progress::waiting;
    }
    // After a fatal alert OpenSSL reads the connection as closed, and a later step would
    // find no reason in the queue: the first failure is the one that counts.
    m_broken = true;
    if (!m_certificateRefused)
        m_failure = takeOpenSslErrors(what);
    ERR_clear_error();
    return Progress::failed;
}

QByteArrayView TlsClientEngine::outgoing() const
{
    if (!m_outgoing)
        return {};
    BUF_MEM *buffer = nullptr;
    BIO_get_mem_ptr(m_outgoing, &buffer);
    return buffer ? QByteArrayView(buffer->data, qsizetype(buffer->length)) : QByteArrayView();
}

void TlsClientEngine::dropOutgoing()
{
    if (m_outgoing)
        (void)BIO_reset(m_outgoing);
}

} // namespace Glintpane
