#include "capture/routes/cancel_route.h"

#include "capture/transfer/upload_receiver.h"
#include "capture/transfer/upload_sender.h"
#include "core/state/container.h"
#include "core/transfers/send_notifier.h"
#include "net/routes/json_reply.h"
#include "net/server/server_service.h"

namespace Glintpane {

QCoro::Task<HttpResponse> handleCancel(UploadReceiver &receiver, ServerService &service, HttpRequest &request)
{
    const QString peerIp = request.peerAddress();
    service.addLog(QStringLiteral("[TCP] Received /CANCEL from ") + peerIp);
    const std::optional<QString> sessionId = request.queryValue(u"sessionId");
    if (std::optional<HttpResponse> reply =
            co_await receiver.cancelReceiveSession(service, peerIp, sessionId))
        co_return *reply;

    if (sessionId) {
        Container &container = service.container();
        const QMap<QString, SendSessionState> sends = container.read(sendProvider);
        for (const SendSessionState &send : sends) {
            if (send.remoteSessionId == *sessionId && send.target.ip == peerIp &&
                send.status == SessionStatus::sending) {
                container.read(uploadSenderProvider)->cancelByReceiver(send.sessionId);
                co_return jsonReply(200);
            }
        }
    }
    co_return jsonReply(403, QStringLiteral("No permission"));
}

} // namespace Glintpane
