#include "net/routes/capture_route.h"

#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/records/capture_dto.h"
#include "core/state/container.h"
#include "net/routes/json_reply.h"
#include "net/routes/read_record_body.h"
#include "net/routes/route_replies.h"
#include "net/server/paired_device_lookup.h"
#include "net/server/server_hooks.h"
#include "net/server/server_service.h"

#include <QTimer>

#include <stdexcept>

namespace Glintpane {

QCoro::Task<HttpResponse> handleCapture(ServerService &service, HttpRequest &request)
{
    const QString sender = request.peerAddress();
    if (!service.limiters().captureAndUpload.allowRequest(sender))
        co_return kTooManyRequests.response();
    service.addLog(QStringLiteral("[TCP] Received /CAPTURE from ") + sender);
    if (service.context().stateOrFail().session)
        co_return kBlockedByAnotherSession.response();
    std::variant<CaptureDto, HttpResponse> body = co_await readRecordBody<CaptureDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const CaptureDto *capture = &std::get<CaptureDto>(body);
    const std::optional<FavoriteDevice> favorite =
        pairedSender(service.container(), request, capture->pairId);
    if (!favorite)
        co_return kUnpairedDevices.response();
    if (!favorite->allowCapture)
        co_return jsonReply(403, QStringLiteral("No permission to capture"));

    const std::shared_ptr<CaptureJobRunner> jobs = service.container().read(serverHooksProvider).captureJobs;
    if (!jobs)
        throw std::logic_error("No capture job runner is installed");
    QTimer::singleShot(0, &service, [jobs, job = CaptureJobRequest{sender, *capture, *favorite}] {
        startLogged(jobs->runCaptureJob(job), Loggers::server(), QStringLiteral("The capture job failed"));
    });
    service.addLog(QStringLiteral("[TCP] Allowed capture from ") + favorite->alias + QStringLiteral(", ") +
                   sender);
    co_return kOk.response();
}

} // namespace Glintpane
