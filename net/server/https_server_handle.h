#pragma once

#include "core/records/server_handle.h"

#include <QPointer>

#include <memory>

namespace Glintpane {

class HttpServer;

// The running HTTPS server as the server state holds it.
class HttpsServerHandle : public ServerHandle
{
public:
    explicit HttpsServerHandle(std::unique_ptr<HttpServer> server);
    ~HttpsServerHandle() override;

    void close() override;
    HttpServer *server() const { return m_server; }

private:
    QPointer<HttpServer> m_server;
};

} // namespace Glintpane
