#include "capture/transfer/upload_sender.h"

#include "capture/files/file_errors.h"
#include "capture/transfer/build_sending_file.h"
#include "capture/transfer/file_upload_body.h"
#include "capture/transfer/upload_limits.h"
#include "core/json/record_json.h"
#include "core/logging/network_log_notifier.h"
#include "core/records/file_dto_mapper.h"
#include "core/records/notify_dto.h"
#include "core/records/prepare_upload_request_dto.h"
#include "core/records/prepare_upload_response_dto.h"
#include "core/startup/platform.h"
#include "core/state/container.h"
#include "core/transfers/progress_notifier.h"
#include "core/transfers/send_notifier.h"
#include "net/client/api_url.h"
#include "net/client/describe_request_error.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_clients.h"
#include "net/client/http_status_error.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <stdexcept>

namespace Glintpane {

namespace {

// Progress of one file is published at most this often, plus its final 1.0.
constexpr qint64 ProgressIntervalMs = 250;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString peerText(const Device &target)
{
    return target.alias + QStringLiteral(", ") + target.ip;
}

// Files up to this size (a screenshot) are read whole and sent from memory: the HTTP
// client takes a buffer's bytes as they are, while it pulls a device's bytes over to
// its own thread piece by piece.
constexpr qint64 InMemoryBodyBytes = 16 * 1024 * 1024;

std::unique_ptr<QIODevice> bufferBody(QByteArray bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(bytes));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// The file's first `declaredSize` bytes. Throws FileSystemError.
QByteArray readDeclaredBytes(const QString &path, qint64 declaredSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("Could not open file: ") + file.errorString(), path);
    QByteArray bytes = file.read(declaredSize);
    if (bytes.size() != declaredSize)
        throw FileSystemError(QStringLiteral("Could not read file: ") +
                                  (file.error() != QFileDevice::NoError
                                       ? file.errorString()
                                       : QStringLiteral("it is shorter than offered")),
                              path);
    return bytes;
}

std::unique_ptr<QIODevice> openUploadBody(const SendingFile &file, qint64 blockSize)
{
    if (file.path && file.file.size <= InMemoryBodyBytes)
        return bufferBody(readDeclaredBytes(*file.path, file.file.size));
    if (file.path)
        return std::make_unique<FileUploadBody>(*file.path, file.file.size, blockSize);
    if (!file.bytes)
        throw std::runtime_error("The file has neither a path nor bytes");
    return bufferBody(*file.bytes);
}

enum class PreUploadOutcome { accepted, declined, recipientBusy, failed };

} // namespace

// What the workers of one session share: the files to upload, the next one to take,
// and whether any upload failed (never cleared).
struct UploadSender::WorkList
{
    QString sessionId;
    std::optional<QString> remoteSessionId;
    Device target;
    UploadLimits limits;
    QList<SendingFile> files;
    qsizetype next = 0;
    bool failed = false;
};

UploadSender::UploadSender(Container &container) : m_container(container)
{
}

SendNotifier &UploadSender::sends() const
{
    return m_container.notifier(sendProvider);
}

void UploadSender::addLog(const QString &line) const
{
    m_container.notifier(networkLogProvider).addLog(line);
}

void UploadSender::pin(const Device &target) const
{
    m_container.read(endpointCacheProvider)->pinTargetFingerprint(target);
}

void UploadSender::setFileStatus(const QString &sessionId, const QString &fileId, FileStatus status,
                                 const std::optional<QString> &errorMessage) const
{
    sends().updateSessionEntry(
        sessionId, [&](const SendSessionState &session) -> std::optional<SendSessionState> {
            if (!session.files.contains(fileId))
                return std::nullopt;
            QMap<QString, SendingFile> files = session.files;
            files[fileId] = files[fileId].copyWith({.status = status, .errorMessage = errorMessage});
            return session.copyWith({.files = std::move(files)});
        });
}

QCoro::Task<void> UploadSender::sendFiles(QList<CrossFile> files, QString pairId, QString sessionId,
                                          Device target)
{
    const HttpClients clients = m_container.read(httpClientsProvider);
    const auto cancelToken = std::make_shared<CancelToken>();
    pin(target);

    // The files in the order given; the session's map is keyed by id.
    QList<SendingFile> ordered;
    QMap<QString, SendingFile> byId;
    QMap<QString, FileDto> offered;
    for (const CrossFile &file : std::as_const(files)) {
        SendingFile sending = buildSendingFile(file, files.size() == 1);
        ordered.append(sending);
        byId.insert(sending.file.id, sending);
        offered.insert(sending.file.id, sending.file);
    }
    sends().putSession(SendSessionState{.sessionId = sessionId,
                                        .status = SessionStatus::waiting,
                                        .target = target,
                                        .files = byId,
                                        .cancelToken = cancelToken});

    const PrepareUploadRequestDto request{.pairId = pairId, .files = offered};
    addLog(QStringLiteral("[TCP] Sending /PRE-UPLOAD to ") + peerText(target));

    PreUploadOutcome outcome = PreUploadOutcome::accepted;
    std::optional<QString> errorText;
    PrepareUploadResponseDto reply;
    try {
        auto call = clients.requestClient().post(QUrl(deviceApiUrl(ApiRoute::preUpload, target)),
                                                 target.fingerprint, JsonObjectText(request), cancelToken);
        const PeerResponse response = co_await std::move(call);
        if (response.status != 204) {
            try {
                reply = fromMap<PrepareUploadResponseDto>(response.jsonObject());
            } catch (const std::exception &decoding) {
                // Not a refusal of the peer: nothing goes to the network log.
                outcome = PreUploadOutcome::failed;
                errorText = describeRequestError(decoding);
            }
        }
    } catch (const std::exception &error) {
        errorText = describeRequestError(error);
        addLog(*errorText);
        const auto *refusal = dynamic_cast<const HttpStatusError *>(&error);
        const int status = refusal ? refusal->response().status : 0;
        outcome = status == 403   ? PreUploadOutcome::declined
                  : status == 409 ? PreUploadOutcome::recipientBusy
                                  : PreUploadOutcome::failed;
    }

    if (outcome != PreUploadOutcome::accepted) {
        const SessionStatus status = outcome == PreUploadOutcome::declined ? SessionStatus::declined
                                     : outcome == PreUploadOutcome::recipientBusy
                                         ? SessionStatus::recipientBusy
                                         : SessionStatus::finishedWithErrors;
        const NullableArg<QString> message =
            status == SessionStatus::finishedWithErrors ? NullableArg<QString>(errorText) : notGiven;
        sends().updateSessionEntry(sessionId, [&](const SendSessionState &session) {
            return session.copyWith({.status = status, .errorMessage = message});
        });
        co_return;
    }

    if (reply.files.isEmpty()) {
        sends().updateSessionEntry(sessionId, [](const SendSessionState &session) {
            return session.copyWith({.status = SessionStatus::finished});
        });
        sends().removeSession(sessionId);
        co_return;
    }

    QList<SendingFile> work;
    for (SendingFile &file : ordered) {
        const auto token = reply.files.constFind(file.file.id);
        if (token == reply.files.constEnd()) {
            file = file.copyWith({.status = FileStatus::skipped});
        } else {
            file = file.copyWith({.token = *token});
            work.append(file);
        }
        byId.insert(file.file.id, file);
    }
    sends().updateSessionEntry(sessionId, [&](const SendSessionState &session) {
        return session.copyWith(
            {.remoteSessionId = reply.sessionId, .status = SessionStatus::sending, .files = byId});
    });
    co_await uploadAll(sessionId, target, work);
}

QCoro::Task<void> UploadSender::uploadAll(QString sessionId, Device target, QList<SendingFile> files)
{
    auto work = std::make_shared<WorkList>();
    work->sessionId = sessionId;
    work->remoteSessionId = sends().state().value(sessionId).remoteSessionId;
    work->target = target;
    work->limits = uploadLimits(target, isDesktop());
    work->files = files;
    QList<qint64> sizes;
    for (const SendingFile &file : std::as_const(files))
        sizes.append(file.file.size);
    const int workers = uploadParallelism(work->limits, sizes);
    const qint64 start = nowMs();
    sends().updateSessionEntry(sessionId, [start](const SendSessionState &session) {
        return session.copyWith({.startTime = start});
    });

    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < workers; ++i)
        running.push_back(uploadWorker(work));
    for (QCoro::Task<void> &worker : running)
        co_await std::move(worker);

    if (!sends().state().contains(sessionId))
        co_return;
    const qint64 end = nowMs();
    sends().updateSessionEntry(
        sessionId, [end](const SendSessionState &session) { return session.copyWith({.endTime = end}); });
    if (sends().state().value(sessionId).status != SessionStatus::sending) {
        addLog(QStringLiteral("[TCP] Uploading was canceled"));
    } else if (work->failed) {
        sends().updateSessionEntry(sessionId, [](const SendSessionState &session) {
            return session.copyWith({.status = SessionStatus::finishedWithErrors, .endTime = nowMs()});
        });
        addLog(QStringLiteral("[TCP] Uploading finished with errors"));
    } else {
        sends().removeSession(sessionId);
        addLog(QStringLiteral("[TCP] Uploading finished successfully"));
    }
}

QCoro::Task<void> UploadSender::uploadWorker(std::shared_ptr<WorkList> work)
{
    while (true) {
        // Each worker lets the event loop run before it takes a file, so that a
        // cancellation is seen before the next file starts.
        const std::chrono::milliseconds noDelay(0);
        co_await QCoro::sleepFor(noDelay);
        if (!sends().isSending(work->sessionId) || work->next >= work->files.size())
            co_return;
        const SendingFile file = work->files.at(work->next++);
        const qint64 blockSize = uploadChunkSize(file.file.size, work->limits.allowLarge);
        const bool failed = co_await uploadFile(blockSize, file, work);
        if (failed)
            work->failed = true;
    }
}

QCoro::Task<bool> UploadSender::uploadFile(qint64 blockSize, SendingFile file, std::shared_ptr<WorkList> work)
{
    const QString sessionId = work->sessionId;
    const QString fileId = file.file.id;
    if (!file.token || !sends().isSending(sessionId))
        co_return false;
    const HttpClients clients = m_container.read(httpClientsProvider);
    const Device &target = work->target;
    pin(target);
    addLog(QStringLiteral("[TCP] Uploading ") + file.file.fileName + QStringLiteral(" to ") +
           peerText(target));
    setFileStatus(sessionId, fileId, FileStatus::sending);

    std::optional<QString> errorText;
    bool cancelled = false;
    try {
        const std::unique_ptr<QIODevice> body = openUploadBody(file, blockSize);
        const std::shared_ptr<CancelToken> token = sends().state().value(sessionId).cancelToken;
        if (!token || token->isCancelled())
            co_return false;

        QueryEntries query;
        if (work->remoteSessionId)
            query.append({QStringLiteral("sessionId"), *work->remoteSessionId});
        query.append({QStringLiteral("fileId"), fileId});
        query.append({QStringLiteral("token"), *file.token});
        const PeerHttpClient::Headers headers{
            {"Content-Length", QByteArray::number(file.file.size)},
            {"Content-Type", mimeTypeOf(file.file).toUtf8()},
        };
        ProgressNotifier &progress = m_container.read(progressProvider);
        QElapsedTimer stopwatch;
        stopwatch.start();
        const qint64 declared = file.file.size;
        PeerHttpClient::Progress onProgress = [&](qint64 sent, qint64 total) {
            if (stopwatch.elapsed() < ProgressIntervalMs)
                return;
            stopwatch.restart();
            const qint64 whole = total > 0 ? total : declared;
            if (whole > 0)
                progress.setProgress(SessionId(sessionId), FileId(fileId), double(sent) / double(whole));
        };
        const QUrl uploadUrl(deviceApiUrl(ApiRoute::upload, target, query));
        co_await clients.uploadClient().postStream(uploadUrl, target.fingerprint, body.get(), headers, token,
                                                   onProgress);
        progress.setProgress(SessionId(sessionId), FileId(fileId), 1.0);
    } catch (const std::exception &error) {
        if (!sends().isSending(sessionId))
            cancelled = true;
        else
            errorText = describeRequestError(error);
    }
    if (cancelled)
        co_return false;
    if (errorText)
        addLog(QStringLiteral("[TCP] Error while uploading ") + file.file.fileName + QStringLiteral(": ") +
               *errorText);
    if (!sends().isSending(sessionId))
        co_return false;
    setFileStatus(sessionId, fileId, errorText ? FileStatus::failed : FileStatus::finished, errorText);
    co_return errorText.has_value();
}

void UploadSender::openUploadConnection(const Device &target) const
{
    pin(target);
    m_container.read(httpClientsProvider)
        .uploadClient()
        .openAhead(QUrl(deviceApiUrl(ApiRoute::upload, target)), target.fingerprint);
}

QCoro::Task<void> UploadSender::sendNotify(QString text, QString pairId, Device target)
{
    const HttpClients clients = m_container.read(httpClientsProvider);
    const NotifyDto notification{.pairId = pairId, .code = -1, .text = text};
    addLog(QStringLiteral("[TCP] Sending /NOTIFY:") + QString::number(notification.code) +
           QStringLiteral(" to ") + peerText(target));
    pin(target);
    try {
        auto call =
            clients.requestClient().post(QUrl(deviceApiUrl(ApiRoute::notify, target)), target.fingerprint,
                                         JsonObjectText(notification), std::make_shared<CancelToken>());
        co_await std::move(call);
    } catch (const std::exception &error) {
        addLog(QStringLiteral("[TCP] Error /NOTIFY ") + target.alias + QStringLiteral(": ") +
               describeRequestError(error));
    }
}

void UploadSender::cancelByReceiver(const QString &sessionId)
{
    const auto session = sends().state().constFind(sessionId);
    if (session == sends().state().constEnd())
        return;
    if (session->cancelToken)
        session->cancelToken->cancel();
    const qint64 end = nowMs();
    sends().updateSessionEntry(sessionId, [end](const SendSessionState &current) {
        return current.copyWith({.status = SessionStatus::canceledByReceiver, .endTime = end});
    });
}

const ValueSlot<std::shared_ptr<UploadSender>> uploadSenderProvider{
    "uploadSenderProvider", [](Container &container) { return std::make_shared<UploadSender>(container); }};

} // namespace Glintpane
