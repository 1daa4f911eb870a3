#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSslConfiguration;
struct bio_st;
struct x509_store_ctx_st;
struct ssl_ctx_st;
struct ssl_st;

namespace Glintpane {

// The client side of one TLS connection, driven by OpenSSL over memory buffers: the
// caller moves the bytes between it and a plain TCP socket. It presents the identity of
// the given configuration, offers only HTTP/1.1, sends no server name, never resumes a
// session and accepts the server's certificate only when `check` gives no refusal; the
// check runs inside the handshake, before any of the caller's bytes can be sent.
// Used where bulk data must be written with few copies and few turns of the event loop.
class TlsClientEngine
{
public:
    // The reason to refuse a peer's certificate (its DER bytes, empty when it sent
    // none), or nothing to accept it.
    using CertificateCheck = std::function<std::optional<QString>(const QByteArray &der)>;

    enum class Progress { waiting, done, failed };

    TlsClientEngine(const QSslConfiguration &tls, CertificateCheck check);
    ~TlsClientEngine();
    TlsClientEngine(const TlsClientEngine &) = delete;
    TlsClientEngine &operator=(const TlsClientEngine &) = delete;

    // Bytes that arrived from the peer.
    void takeIncoming(QByteArrayView bytes);
    // Advances the handshake with what has arrived.
    Progress handshake();
    // Encrypts all of `plain`; false when the connection is broken.
    bool encrypt(QByteArrayView plain);
    // Appends what the peer's records hold to `plain`. `failed` once the connection is
    // broken, `done` once the peer has closed its side cleanly. A broken connection stays
    // broken, with the reason it broke for.
    Progress decrypt(QByteArray &plain);

    // The encrypted bytes waiting to be written to the peer, valid until the next call.
    QByteArrayView outgoing() const;
    void dropOutgoing();

    // Why the last step failed: the certificate's refusal, or OpenSSL's reason.
    const QString &failure() const { return m_failure; }
    bool certificateRefused() const { return m_certificateRefused; }

    // OpenSSL's verification of every context made here; it finds its engine through the
    // connection.
    static int verifyCertificate(x509_store_ctx_st *store, void *);

private:
    static std::shared_ptr<ssl_ctx_st> sharedContext(const QSslConfiguration &tls);
    static int engineIndex();
    Progress failWith(int result, const char *what);

    CertificateCheck m_check;
    std::unique_ptr<ssl_st, void (*)(ssl_st *)> m_ssl;
    bio_st *m_incoming = nullptr; // owned by m_ssl
    bio_st *m_outgoing = nullptr; // owned by m_ssl
    QString m_failure;
    bool m_certificateRefused = false;
    bool m_broken = false;
};

} // namespace Glintpane
