#include "capture/routes/pre_upload_route.h"

#include "capture/transfer/upload_receiver.h"
#include "core/ids/unique_ids.h"
#include "core/json/record_json.h"
#include "core/records/one_answer_channel.h"
#include "core/records/prepare_upload_response_dto.h"
#include "net/routes/json_reply.h"
#include "net/routes/read_record_body.h"
#include "net/routes/route_replies.h"
#include "net/server/paired_device_lookup.h"
#include "net/server/server_service.h"

#include <QStringList>

namespace Glintpane {

QCoro::Task<HttpResponse> handlePreUpload(UploadReceiver &receiver, ServerService &service,
                                          HttpRequest &request)
{
    const QString peerIp = request.peerAddress();
    if (!service.limiters().captureAndUpload.allowRequest(peerIp))
        co_return kTooManyRequests.response();
    service.addLog(QStringLiteral("[TCP] Received /PRE-UPLOAD from ") + peerIp);
    if (service.context().stateOrFail().session)
        co_return kBlockedByAnotherSession.response();
    std::variant<PrepareUploadRequestDto, HttpResponse> body =
        co_await readRecordBody<PrepareUploadRequestDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const PrepareUploadRequestDto offer = std::get<PrepareUploadRequestDto>(std::move(body));
    const std::optional<FavoriteDevice> favorite = pairedSender(service.container(), request, offer.pairId);
    if (!favorite)
        co_return kUnpairedDevices.response();
    if (offer.files.isEmpty())
        co_return jsonReply(400, QStringLiteral("Request must contain at least one file"));

    const QString sessionId = newRandomId();
    auto responseHandler = std::make_shared<OneAnswerChannel>();
    if (!co_await receiver.openReceiveSession(service, sessionId, *favorite, peerIp, offer,
                                              std::move(responseHandler)))
        co_return kBlockedByAnotherSession.response();

    QMap<QString, QString> selection;
    QStringList names;
    for (const FileDto &file : offer.files) {
        selection.insert(file.id, file.fileName);
        names.append(file.fileName);
    }
    const QMap<QString, QString> tokens =
        co_await receiver.acceptIncomingFiles(service, sessionId, selection);
    if (tokens.isEmpty()) {
        co_await receiver.closeReceiveSession(service, sessionId);
        co_return kBlockedByAnotherSession.response();
    }
    receiver.markSessionActivity(service, sessionId);
    service.addLog(QStringLiteral("[TCP] Confirming upload from ") + favorite->alias + QStringLiteral(", ") +
                   peerIp + QStringLiteral(" of ") + names.join(QStringLiteral(", ")));
    co_return jsonReply(200, std::nullopt, std::nullopt,
                        JsonObjectText(PrepareUploadResponseDto{.sessionId = sessionId, .files = tokens}));
}

} // namespace Glintpane
