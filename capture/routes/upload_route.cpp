#include "capture/routes/upload_route.h"

#include "capture/files/file_errors.h"
#include "capture/files/file_names.h"
#include "capture/files/move_into_place.h"
#include "capture/files/save_stream_to_file.h"
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/transfer/upload_failure.h"
#include "capture/transfer/upload_receiver.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/state/container.h"
#include "core/transfers/progress_notifier.h"
#include "net/routes/json_reply.h"
#include "net/server/server_service.h"

#include <QDateTime>

#include <memory>

namespace Glintpane {

namespace {

UploadError sizeMismatch(qint64 announced, qint64 received)
{
    return UploadError(QStringLiteral("SIZE_MISMATCH"),
                       QStringLiteral("Size mismatch: expected ") + QString::number(announced) +
                           QStringLiteral(", got ") + QString::number(received));
}

// The request body as it is written: a body that grows past the announced size stops
// reaching the file, and the rest is only counted, so that the refusal can say how
// much came.
struct AnnouncedBody
{
    HttpRequest &request;
    qint64 announced = 0;
    CancelCheck isCanceled;
    qint64 received = 0;
};

QCoro::Task<std::optional<QByteArray>> nextAnnouncedChunk(std::shared_ptr<AnnouncedBody> body)
{
    std::optional<QByteArray> chunk = co_await body->request.readBodyChunk();
    if (!chunk)
        co_return std::nullopt;
    body->received += chunk->size();
    if (body->received <= body->announced)
        co_return chunk;
    while (std::optional<QByteArray> more = co_await body->request.readBodyChunk()) {
        if (body->isCanceled())
            throw TransferCanceled();
        body->received += more->size();
    }
    throw sizeMismatch(body->announced, body->received);
}

} // namespace

QCoro::Task<HttpResponse> handleUpload(UploadReceiver &receiver, ServerService &service, HttpRequest &request)
{
    const QString peerIp = request.peerAddress();
    service.addLog(QStringLiteral("[TCP] Received /UPLOAD from ") + peerIp);
    const std::optional<QString> fileId = request.queryValue(u"fileId");
    const std::optional<QString> token = request.queryValue(u"token");
    const std::optional<QString> sessionId = request.queryValue(u"sessionId");
    if (!fileId || !token || !sessionId)
        co_return jsonReply(400, QStringLiteral("Missing parameters"), QStringLiteral("BAD_REQUEST"));

    const UploadCheckResult checked =
        co_await receiver.checkUploadSession(service, *fileId, peerIp, *sessionId, *token);
    if (const auto *refusal = std::get_if<UploadCheckResult::Rejected>(&checked.outcome)) {
        if (refusal->fileFailed) {
            receiver.afterReceivedFile(service, refusal->ended);
            if (UploadFailure{refusal->code, refusal->message}.outOfSpace())
                receiver.tellOutOfSpace(*sessionId);
        }
        co_return jsonReply(refusal->status, refusal->message, refusal->code);
    }
    const UploadCheckResult::Accepted accepted = std::get<UploadCheckResult::Accepted>(checked.outcome);
    const FileDto &announced = accepted.file.file;
    const QString &destination = accepted.destinationPath;
    QString temporary;
    Container &container = service.container();
    ProgressNotifier &progress = container.read(progressProvider);

    std::optional<UploadFailure> failure;
    bool inPlace = false;
    std::optional<ReceiveSessionState> ended;
    try {
        temporary = uploadTempPath(uploadTempFolder(accepted.destinationDirectory), *sessionId);
        service.addLog(QStringLiteral("[TCP] Saving ") + announced.fileName + QStringLiteral(" to ") +
                       temporary);
        const CancelCheck isCanceled = [&receiver, &service, id = *sessionId] {
            return !receiver.isReceiving(service, id);
        };
        qint64 reported = 0;
        const ProgressCallback onProgress = [&, id = *sessionId](qint64 written) {
            receiver.markSessionProgress(service, id, written - reported);
            reported = written;
            if (announced.size != 0)
                progress.setProgress(SessionId(id), FileId(announced.id),
                                     double(written) / double(announced.size));
        };
        auto body = std::make_shared<AnnouncedBody>(AnnouncedBody{request, announced.size, isCanceled});
        const ByteChunkSource nextChunk = [body] { return nextAnnouncedChunk(body); };
        const qint64 written = co_await saveStreamToFile(temporary, isCanceled, onProgress, nextChunk);
        if (written != announced.size)
            throw sizeMismatch(announced.size, written);

        ended = co_await receiver.finishUploadedFile(service, destination, *fileId, *sessionId, temporary);
        inPlace = true;

        const QDateTime timestamp = announced.timestamp
                                        ? QDateTime::fromMSecsSinceEpoch(*announced.timestamp, Qt::UTC)
                                        : QDateTime::currentDateTimeUtc();
        const GalleryItem item =
            createGalleryItem(relativeToFolder(destination, accepted.destinationDirectory), timestamp,
                              announced.fingerprint.value_or(accepted.sender.fingerprint),
                              announced.alias.value_or(accepted.sender.alias));
        AddGalleryItemAction add{item};
        co_await container.dispatch(galleryProvider, std::move(add));
        service.addLog(QStringLiteral("[TCP] ") + announced.fileName +
                       QStringLiteral(" saved and added to Gallery"));
        progress.setProgress(SessionId(*sessionId), FileId(announced.id), 1.0);
    } catch (const std::exception &error) {
        failure = uploadFailureOf(error);
        Loggers::fileSaver().warning(QStringLiteral("Saving the upload of %1 failed").arg(announced.fileName),
                                     QString::fromUtf8(error.what()));
    }
    if (!failure) {
        receiver.afterReceivedFile(service, ended);
        co_return jsonReply(200);
    }

    if (!temporary.isEmpty())
        deleteFileIfExists(temporary);
    // A file without its gallery item would lie in the folder unseen, its name lost.
    if (inPlace)
        deleteFileIfExists(destination);
    const std::optional<ReceiveSessionState> endedByFailure =
        co_await receiver.failUploadedFile(service, failure->message, *fileId, *sessionId, inPlace);
    service.addLog(QStringLiteral("[TCP] Failed to save file ") + announced.fileName + QStringLiteral(": ") +
                   failure->message);
    receiver.afterReceivedFile(service, endedByFailure);
    if (failure->outOfSpace())
        receiver.tellOutOfSpace(*sessionId);
    co_return jsonReply(500, failure->message, failure->code);
}

} // namespace Glintpane
