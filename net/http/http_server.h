#pragma once

#include "net/http/http_router.h"
#include "net/http/http_server_limits.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>

namespace Glintpane {

class HttpListener;

// The HTTPS server of the peer interface: HTTP/1.1 over TLS with this device's
// certificate. It asks every client for its certificate (without requiring one) so that
// routes can tell peers apart by it, and offers only "http/1.1" by ALPN.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    HttpServer(QSslCertificate certificate, QSslKey privateKey, HttpRouter router,
               HttpServerLimits limits = {}, QObject *parent = nullptr);
    ~HttpServer() override;

    // Binds and listens; returns the port really bound (a free one for port 0). Throws
    // HttpError when it cannot bind, and when it is already listening.
    quint16 start(const QHostAddress &address, quint16 port);
    // The same on every IPv4 interface ("0.0.0.0"), as the product serves its peers;
    // peer addresses then compare as plain IPv4 texts.
    quint16 start(quint16 port) { return start(QHostAddress(QHostAddress::AnyIPv4), port); }
    // Closes the socket and drops every open connection at once; nothing when stopped.
    void stop();
    bool isListening() const;
    // The bound port; 0 while stopped.
    quint16 port() const;

private:
    const QSslCertificate m_certificate;
    const QSslKey m_privateKey;
    const HttpRouter m_router;
    const HttpServerLimits m_limits;
    QPointer<HttpListener> m_listener;
};

} // namespace Glintpane
