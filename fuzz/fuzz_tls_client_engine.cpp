// The TLS client's handshake and record loop against a peer's server in the same
// process, over memory. The input is a script: the server sends data (small pieces and
// pieces larger than one read step), closes, updates its keys or asks to renegotiate,
// the client sends data, and the bytes on their way to the client are delivered in
// pieces, damaged or preceded by bytes of the input. The first byte picks the server's
// highest version and whether the client refuses its certificate.
//
// Whatever happens, what the client decrypts is a prefix of what the server sent; a
// refused certificate never ends in a connection; a failed or closed connection stays
// so and yields nothing more. When nothing was damaged and the server asked for nothing
// the client refuses, everything sent arrives, and the connection ends cleanly exactly
// when the server closed it.

#include "fuzz/fuzz_support.h"
#include "net/client/tls_client_engine.h"
#include "net/security/peer_tls_configuration.h"
#include "net/security/security_context_generator.h"
#include "net/security/tls_identity.h"
#include "support/memory_tls_server.h"

#include <QSslConfiguration>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Glintpane;

namespace {

using FuzzSupport::require;

struct Setup
{
    TlsIdentity identity;
    QSslConfiguration clientTls;
};

const Setup &setup()
{
    static const Setup made = [] {
        Setup s;
        s.identity =
            TlsIdentity::fromStored(generateSecurityContext(QStringLiteral("fuzz_tls_client_engine")));
        s.clientTls = peerTlsConfiguration(s.identity);
        return s;
    }();
    return made;
}

class Script
{
public:
    Script(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray take(size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        const QByteArray bytes(reinterpret_cast<const char *>(m_data + m_at), qsizetype(count));
        m_at += count;
        return bytes;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

class Session
{
public:
    Session(const Setup &setup, bool tls13, bool refuse)
        : m_server(setup.identity.certificate, setup.identity.privateKey,
                   tls13 ? TLS1_3_VERSION : TLS1_2_VERSION),
          m_refuse(refuse), m_expectedCertificate(setup.identity.certificate.toDer())
    {
        m_client = std::make_unique<TlsClientEngine>(setup.clientTls, [this](const QByteArray &der) {
            // Undamaged, the certificate checked is the one the server has.
            if (!m_damaged)
                require(der == m_expectedCertificate, "the certificate checked is not the server's");
            return m_refuse ? std::optional<QString>(QStringLiteral("refused")) : std::nullopt;
        });
    }

    void run(Script &script)
    {
        // The client's hello is on its way.
        stepClient();
        stepServer();
        while (!script.atEnd()) {
            const uint8_t op = script.next();
            const uint8_t argument = script.next();
            switch (op % 8) {
            case 0: // a small piece of data from the input
                serverWrite(script.take(1 + argument));
                break;
            case 1: // a piece larger than one read step of the client
                serverWrite(QByteArray(qsizetype(argument) * 4096 + 1, char('a' + argument % 26)));
                break;
            case 2:
                if (m_server.isConnected() && SSL_shutdown(m_server.ssl()) >= 0)
                    m_serverClosed = true;
                collectServer();
                break;
            case 3:
                if (!m_server.isConnected())
                    break;
                if (SSL_version(m_server.ssl()) == TLS1_3_VERSION) {
                    SSL_key_update(m_server.ssl(),
                                   argument & 1 ? SSL_KEY_UPDATE_REQUESTED : SSL_KEY_UPDATE_NOT_REQUESTED);
                } else if (SSL_renegotiate(m_server.ssl()) == 1) {
                    m_refusedRequest = true; // the client renegotiates no connection
                }
                SSL_do_handshake(m_server.ssl());
                ERR_clear_error();
                collectServer();
                break;
            case 4: // the next bytes on their way reach the client
                deliver(argument == 255 ? m_pending.size() : qsizetype(argument) + 1);
                break;
            case 5: // a bit of those bytes is damaged
                if (!m_pending.isEmpty()) {
                    m_pending[qsizetype(argument) % m_pending.size()] ^= char(1 << (argument % 8));
                    m_damaged = true;
                }
                break;
            case 6: // bytes of the input come before them
                m_pending.prepend(script.take(1 + argument % 32));
                m_damaged = true;
                break;
            case 7: // the client sends data
                if (m_handshakeDone)
                    m_client->encrypt(QByteArray(1 + argument, 'c'));
                stepServer();
                break;
            }
        }
        // Everything still on its way arrives; a few turns let the answers settle.
        for (int turn = 0; turn < 8; ++turn)
            deliver(m_pending.size());
        check();
    }

private:
    void serverWrite(const QByteArray &plain)
    {
        if (!plain.isEmpty() && !m_serverClosed && m_server.write(plain))
            m_sent += plain;
        collectServer();
    }

    // The server takes what the client wrote and answers.
    void stepServer()
    {
        m_server.take(m_client->outgoing());
        m_client->dropOutgoing();
        collectServer();
    }

    void collectServer() { m_pending += m_server.takeOutput(); }

    void deliver(qsizetype count)
    {
        count = std::min(count, m_pending.size());
        m_client->takeIncoming(QByteArrayView(m_pending).first(count));
        m_pending.remove(0, count);
        stepClient();
        stepServer();
    }

    void stepClient()
    {
        if (m_progress != TlsClientEngine::Progress::waiting) {
            // Over: nothing more comes out, and it stays over.
            QByteArray more;
            const TlsClientEngine::Progress again =
                m_handshakeDone ? m_client->decrypt(more) : m_client->handshake();
            require(more.isEmpty(), "data after the connection was over");
            require(again == m_progress, "an ended connection changed its state");
            require(m_client->failure() == m_endReason, "an ended connection changed its reason");
            return;
        }
        if (!m_handshakeDone) {
            const TlsClientEngine::Progress progress = m_client->handshake();
            if (progress == TlsClientEngine::Progress::failed) {
                require(!m_client->failure().isEmpty(), "a handshake failed without a reason");
                m_progress = progress;
                m_endReason = m_client->failure();
                return;
            }
            if (progress == TlsClientEngine::Progress::waiting)
                return;
            require(!m_refuse, "a refused certificate ended in a connection");
            m_handshakeDone = true;
        }
        m_progress = m_client->decrypt(m_received);
        require(m_sent.startsWith(m_received), "decrypted what the server did not send");
        if (m_progress == TlsClientEngine::Progress::failed)
            require(!m_client->failure().isEmpty(), "a connection failed without a reason");
        m_endReason = m_client->failure();
    }

    void check()
    {
        if (m_refuse) {
            require(!m_handshakeDone, "a refused certificate ended in a connection");
            if (m_damaged)
                return; // damaged bytes may leave the handshake waiting or fail it earlier
            require(m_progress == TlsClientEngine::Progress::failed && m_client->certificateRefused(),
                    "a refused certificate did not fail the handshake");
            if (m_client->certificateRefused())
                require(m_client->failure() == QStringLiteral("refused"), "the refusal's reason was lost");
            return;
        }
        if (m_damaged || m_refusedRequest)
            return;
        require(m_handshakeDone, "an undamaged handshake did not end");
        require(m_received == m_sent, "not everything sent arrived");
        require((m_progress == TlsClientEngine::Progress::done) == m_serverClosed,
                "the end of the connection was not seen as sent");
    }

    MemoryTlsServer m_server;
    std::unique_ptr<TlsClientEngine> m_client;
    bool m_refuse;
    QByteArray m_expectedCertificate;
    QByteArray m_pending; // from the server, not yet delivered
    QByteArray m_sent;
    QByteArray m_received;
    bool m_handshakeDone = false;
    bool m_serverClosed = false;
    bool m_damaged = false;
    bool m_refusedRequest = false;
    TlsClientEngine::Progress m_progress = TlsClientEngine::Progress::waiting;
    QString m_endReason;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::makeApplication("fuzz_tls_client_engine");
    setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    Script script(data + 1, size - 1);
    Session session(setup(), data[0] & 1, data[0] & 2);
    session.run(script);
    return 0;
}
