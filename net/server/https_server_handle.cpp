#include "net/server/https_server_handle.h"

#include "net/http/http_server.h"

namespace Glintpane {

HttpsServerHandle::HttpsServerHandle(std::unique_ptr<HttpServer> server) : m_server(server.release())
{
}

HttpsServerHandle::~HttpsServerHandle()
{
    // The last copy of a state may go while one of the server's own requests finishes,
    // so the server is deleted from the event loop, never from inside its connections.
    if (m_server) {
        m_server->stop();
        m_server->deleteLater();
    }
}

void HttpsServerHandle::close()
{
    if (m_server)
        m_server->stop();
}

} // namespace Glintpane
