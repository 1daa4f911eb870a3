#include "support/memory_tls_server.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace {

struct ContextFree
{
    void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
};

std::unique_ptr<SSL_CTX, ContextFree> serverContext(const QSslCertificate &identity,
                                                    const QSslKey &privateKey, int maxVersion)
{
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
    if (!context)
        throw std::runtime_error("no TLS server context");
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context.get(), maxVersion);
    const QByteArray certificateDer = identity.toDer();
    const auto *certificateBytes = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    X509 *certificate = d2i_X509(nullptr, &certificateBytes, long(certificateDer.size()));
    const QByteArray keyDer = privateKey.toDer();
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(keyDer.constData());
    EVP_PKEY *key = d2i_AutoPrivateKey(nullptr, &keyBytes, long(keyDer.size()));
    const bool loaded = certificate && key && SSL_CTX_use_certificate(context.get(), certificate) == 1 &&
                        SSL_CTX_use_PrivateKey(context.get(), key) == 1;
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!loaded)
        throw std::runtime_error("the TLS server identity does not load");
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, [](int, X509_STORE_CTX *) { return 1; });
    return context;
}

} // namespace

MemoryTlsServer::MemoryTlsServer(const QSslCertificate &certificate, const QSslKey &key, int maxVersion)
    : m_ssl(nullptr, SSL_free)
{
    // The connection holds its own reference to the context.
    const auto context = serverContext(certificate, key, maxVersion);
    m_ssl.reset(SSL_new(context.get()));
    m_incoming = BIO_new(BIO_s_mem());
    m_outgoing = BIO_new(BIO_s_mem());
    if (!m_ssl || !m_incoming || !m_outgoing)
        throw std::runtime_error("no TLS server connection");
    BIO_set_mem_eof_return(m_incoming, -1);
    SSL_set_bio(m_ssl.get(), m_incoming, m_outgoing);
    SSL_set_accept_state(m_ssl.get());
}

MemoryTlsServer::~MemoryTlsServer() = default;

void MemoryTlsServer::take(QByteArrayView fromClient)
{
    if (!fromClient.isEmpty())
        BIO_write(m_incoming, fromClient.data(), int(fromClient.size()));
    if (!isConnected()) {
        SSL_do_handshake(m_ssl.get());
    } else {
        char buffer[4096];
        size_t read = 0;
        while (SSL_read_ex(m_ssl.get(), buffer, sizeof buffer, &read) == 1) {
        }
    }
    // The queue is the thread's, which the client under test shares.
    ERR_clear_error();
}

bool MemoryTlsServer::isConnected() const
{
    return SSL_is_init_finished(m_ssl.get());
}

bool MemoryTlsServer::write(QByteArrayView plain)
{
    size_t written = 0;
    const bool wrote = isConnected() &&
                       SSL_write_ex(m_ssl.get(), plain.data(), size_t(plain.size()), &written) == 1 &&
                       written == size_t(plain.size());
    ERR_clear_error();
    return wrote;
}

QByteArray MemoryTlsServer::takeOutput()
{
    QByteArray bytes;
    char buffer[16 * 1024];
    for (int read = BIO_read(m_outgoing, buffer, sizeof buffer); read > 0;
         read = BIO_read(m_outgoing, buffer, sizeof buffer))
        bytes.append(buffer, read);
    return bytes;
}
