#include "net/http/http_server.h"

#include "core/logging/logger.h"
#include "net/http/http_connection.h"
#include "net/http/http_error.h"
#include "net/http/http_listener.h"
#include "net/security/peer_tls_configuration.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace Glintpane {

namespace {
constexpr int kListenBacklog = 1024;
} // namespace

HttpServer::HttpServer(QSslCertificate certificate, QSslKey privateKey, HttpRouter router,
                       HttpServerLimits limits, QObject *parent)
    : QObject(parent), m_certificate(std::move(certificate)), m_privateKey(std::move(privateKey)),
      m_router(std::move(router)), m_limits(limits)
{
}

HttpServer::~HttpServer()
{
    stop();
}

quint16 HttpServer::start(const QHostAddress &address, quint16 port)
{
    if (m_listener) {
        throw HttpError(QStringLiteral("The server is already listening"));
    }
    if (m_certificate.isNull() || m_privateKey.isNull()) {
        throw HttpError(QStringLiteral("The server has no certificate or key"));
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(m_certificate);
    tls.setPrivateKey(m_privateKey);
    applyPeerTlsPolicy(tls);
    tls.setPeerVerifyMode(QSslSocket::QueryPeer);
    // Qt's clients offer h2 first; a reply in h2 would not reach our HTTP/1.1 parser.
    tls.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});

    auto *listener = new HttpListener(tls,
                                      {.handshakeTimeout = m_limits.handshakeTimeout,
                                       .maxConnections = m_limits.maxConnections,
                                       .maxConnectionsPerAddress = m_limits.maxConnectionsPerAddress,
                                       .socketReadBufferBytes = m_limits.bodyBufferBytes},
                                      this);
    connect(listener, &HttpListener::connectionEncrypted, this, [this, listener](QSslSocket *socket) {
        auto *connection = new HttpConnection(socket, m_router, m_limits, this);
        connect(connection, &HttpConnection::cuttableChanged, listener,
                [listener, socket](bool cuttable) { listener->setCuttable(socket, cuttable); });
    });
    // A flood fills the kernel's queue of new connections faster than they are refused;
    // a long queue keeps the good peers' connections from being dropped (and retried a
    // second later) meanwhile.
    listener->setListenBacklogSize(kListenBacklog);
    if (!listener->start(address, port)) {
        const QString error = listener->errorString();
        delete listener;
        throw HttpError(QStringLiteral("Failed to create server socket: %1").arg(error));
    }
    m_listener = listener;
    return m_listener->serverPort();
}

void HttpServer::stop()
{
    if (!m_listener) {
        return;
    }
    HttpListener *listener = m_listener;
    m_listener = nullptr;
    disconnect(listener, nullptr, this, nullptr);
    listener->stop();
    // Sockets still in their handshake belong to the listener and go with it.
    listener->deleteLater();
    for (HttpConnection *connection : findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly)) {
        connection->abort();
    }
}

bool HttpServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 HttpServer::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

} // namespace Glintpane
