#include "capture/transfer/upload_receiver.h"

#include "capture/files/file_errors.h"
#include "capture/files/free_file_paths.h"
#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/transfer/capture_arrival.h"
#include "capture/transfer/upload_failure.h"
#include "core/ids/unique_ids.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/records/one_answer_channel.h"
#include "core/services/user_interface_services.h"
#include "core/state/container.h"
#include "core/texts/text_lookup.h"
#include "core/transfers/progress_notifier.h"
#include "net/routes/json_reply.h"
#include "net/server/paired_device_lookup.h"
#include "net/server/server_service.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace Glintpane {

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

template <typename T, typename Step>
QCoro::Task<T> runStep(Step step, std::optional<ReceiveSessionState> session)
{
    co_return step(std::move(session));
}

// Runs a step that needs no waiting of its own as one step of the session chain. The
// step runs in a frame of its own, holding its own copy: the chain may let go of the
// function it was given before the step's task ends.
template <typename T, typename Step> QCoro::Task<T> runSerialized(ServerService &service, Step step)
{
    auto inChain = [step](std::optional<ReceiveSessionState> session) {
        return runStep<T>(step, std::move(session));
    };
    co_return co_await service.serialized<T>(std::move(inChain));
}

void replaceSession(ServerService &service, std::optional<ReceiveSessionState> session)
{
    const ServerState state = service.context().stateOrFail();
    service.context().update(
        [&](const std::optional<ServerState> &) { return state.copyWith({.session = std::move(session)}); });
}

bool isFinal(FileStatus status)
{
    return status == FileStatus::finished || status == FileStatus::skipped || status == FileStatus::failed;
}

// The session with the file replaced, ended when every file is now final.
struct Completion
{
    ReceiveSessionState session;
    bool ended = false;
};

Completion withFile(const ReceiveSessionState &session, const QString &fileId, const ReceivingFile &file)
{
    QMap<QString, ReceivingFile> files = session.files;
    files.insert(fileId, file);
    const bool allFinal = std::all_of(files.cbegin(), files.cend(),
                                      [](const ReceivingFile &each) { return isFinal(each.status); });
    if (!allFinal)
        return {session.copyWith({.files = std::move(files)}), false};
    const bool anyFailed = std::any_of(files.cbegin(), files.cend(), [](const ReceivingFile &each) {
        return each.status == FileStatus::failed;
    });
    return {
        session.copyWith({.status = anyFailed ? SessionStatus::finishedWithErrors : SessionStatus::finished,
                          .files = std::move(files),
                          .endTime = nowMs()}),
        true};
}

bool holdsSendingFile(const std::optional<ReceiveSessionState> &session, const QString &sessionId,
                      const QString &fileId)
{
    return session && session->sessionId == sessionId && session->status == SessionStatus::sending &&
           session->files.contains(fileId);
}

UploadCheckResult rejected(int status, const QString &message, const QString &code)
{
    return {UploadCheckResult::Rejected{status, message, code, false, std::nullopt}};
}

} // namespace

UploadReceiver::UploadReceiver(Container &container) : UploadReceiver(container, Options{})
{
}

UploadReceiver::UploadReceiver(Container &container, Options options)
    : m_container(container),
      m_watchdog(
          [this](const QString &sessionId) {
              if (!m_watchedService)
                  return;
              startLogged(closeReceiveSession(*m_watchedService, sessionId), Loggers::server(),
                          QStringLiteral("Closing the idle receive session failed"));
          },
          std::move(options.clock), options.watchdogInterval, options.floor)
{
}

QCoro::Task<bool> UploadReceiver::openReceiveSession(ServerService &service, QString sessionId,
                                                     FavoriteDevice favorite, QString peerIp,
                                                     PrepareUploadRequestDto request,
                                                     std::shared_ptr<OneAnswerChannel> responseHandler)
{
    const QString folder = m_container.notifier(galleryProvider).galleryDirectory();
    auto step = [&](const std::optional<ReceiveSessionState> &current) {
        if (current)
            return false;
        QMap<QString, ReceivingFile> files;
        for (const FileDto &file : std::as_const(request.files))
            files.insert(file.id, ReceivingFile{.file = file, .status = FileStatus::queue});
        replaceSession(service, ReceiveSessionState{.sessionId = sessionId,
                                                    .status = SessionStatus::waiting,
                                                    .sender = deviceFromFavorite(favorite, peerIp),
                                                    .files = std::move(files),
                                                    .destinationDirectory = folder,
                                                    .responseHandler = responseHandler});
        return true;
    };
    co_return co_await runSerialized<bool>(service, step);
}

QCoro::Task<QMap<QString, QString>> UploadReceiver::acceptIncomingFiles(ServerService &service,
                                                                        QString sessionId,
                                                                        QMap<QString, QString> selection)
{
    auto step = [&](const std::optional<ReceiveSessionState> &current) {
        QMap<QString, QString> tokens;
        if (!current || current->sessionId != sessionId)
            return tokens;
        QMap<QString, ReceivingFile> files = current->files;
        for (auto file = files.begin(); file != files.end(); ++file) {
            const auto desired = selection.constFind(file.key());
            if (desired == selection.constEnd()) {
                *file = file->copyWith({.status = FileStatus::skipped, .token = std::nullopt});
                continue;
            }
            const QString token = newRandomId();
            *file = file->copyWith({.status = FileStatus::queue, .token = token, .desiredName = *desired});
            tokens.insert(file.key(), token);
        }
        replaceSession(service, current->copyWith({.status = SessionStatus::sending,
                                                   .files = std::move(files),
                                                   .responseHandler = nullptr}));
        return tokens;
    };
    co_return co_await runSerialized<QMap<QString, QString>>(service, step);
}

QCoro::Task<UploadCheckResult> UploadReceiver::checkUploadSession(ServerService &service, QString fileId,
                                                                  QString peerIp, QString sessionId,
                                                                  QString token)
{
    auto step = [&](const std::optional<ReceiveSessionState> &current) -> UploadCheckResult {
        const QString invalid = QStringLiteral("SESSION_INVALID");
        if (!current)
            return rejected(409, QStringLiteral("No session"), invalid);
        if (current->sender.ip != peerIp)
            return rejected(403, QStringLiteral("Invalid IP address: ") + peerIp, invalid);
        if (current->status != SessionStatus::sending)
            return rejected(409, QStringLiteral("Recipient is in wrong state"), invalid);
        if (current->sessionId != sessionId)
            return rejected(403, QStringLiteral("Invalid session id"), invalid);
        const auto file = current->files.constFind(fileId);
        if (file == current->files.constEnd() || !file->token || *file->token != token)
            return rejected(403, QStringLiteral("Invalid token"), QStringLiteral("TOKEN_INVALID"));

        // Names that are promised elsewhere are not free even while nothing lies there:
        // the other files of this session, and every file a gallery item names.
        const QString folder = current->destinationDirectory;
        QSet<QString> reserved = galleryItemPaths(folder, m_container.read(galleryProvider));
        for (const ReceivingFile &other : current->files) {
            if (other.path)
                reserved.insert(*other.path);
        }
        QString destination;
        try {
            destination =
                reserveDestinationPath(file->desiredName.value_or(file->file.fileName), folder, reserved);
        } catch (const std::exception &error) {
            // The file cannot be stored: it fails at once, so that the session ends
            // when it was the last, instead of waiting for the watchdog.
            Loggers::fileSaver().warning(QStringLiteral("No destination for %1").arg(file->file.fileName),
                                         QString::fromUtf8(error.what()));
            const UploadFailure failure = uploadFailureOf(error);
            const ReceivingFile failed = file->copyWith(
                {.status = FileStatus::failed, .token = std::nullopt, .errorMessage = failure.message});
            const Completion completion = withFile(*current, fileId, failed);
            replaceSession(service, completion.session);
            markSessionActivity(service, sessionId);
            service.addLog(QStringLiteral("[TCP] Failed to save file ") + file->file.fileName +
                           QStringLiteral(": ") + failure.message);
            std::optional<ReceiveSessionState> ended;
            if (completion.ended)
                ended = completion.session;
            return {UploadCheckResult::Rejected{500, failure.message, failure.code, true, std::move(ended)}};
        }
        const ReceivingFile admitted =
            file->copyWith({.status = FileStatus::sending, .token = std::nullopt, .path = destination});
        QMap<QString, ReceivingFile> files = current->files;
        files.insert(fileId, admitted);
        replaceSession(service, current->copyWith({.files = std::move(files),
                                                   .startTime = current->startTime.value_or(nowMs())}));
        m_watchedService = &service;
        m_watchdog.markUploadStarted(sessionId);
        return {UploadCheckResult::Accepted{sessionId, admitted, destination, folder, current->sender}};
    };
    co_return co_await runSerialized<UploadCheckResult>(service, step);
}

QCoro::Task<std::optional<ReceiveSessionState>>
UploadReceiver::finishUploadedFile(ServerService &service, QString destinationPath, QString fileId,
                                   QString sessionId, QString temporaryPath)
{
    auto step = [&](const std::optional<ReceiveSessionState> &current) -> std::optional<ReceiveSessionState> {
        if (!holdsSendingFile(current, sessionId, fileId))
            throw TransferCanceled();
        moveIntoPlace(destinationPath, temporaryPath);
        const ReceivingFile finished = current->files.value(fileId).copyWith(
            {.status = FileStatus::finished, .path = destinationPath, .errorMessage = std::nullopt});
        const Completion completion = withFile(*current, fileId, finished);
        replaceSession(service, completion.session);
        return completion.ended ? std::optional(completion.session) : std::nullopt;
    };
    co_return co_await runSerialized<std::optional<ReceiveSessionState>>(service, step);
}

QCoro::Task<std::optional<ReceiveSessionState>>
UploadReceiver::failUploadedFile(ServerService &service, QString message, QString fileId, QString sessionId,
                                 bool afterFinish)
{
    auto step = [&](const std::optional<ReceiveSessionState> &current) -> std::optional<ReceiveSessionState> {
        const bool running = holdsSendingFile(current, sessionId, fileId);
        // A file that failed after it was finished may have ended its session already.
        const bool endedByIt = afterFinish && current && current->sessionId == sessionId &&
                               current->files.value(fileId).status == FileStatus::finished;
        if (!running && !endedByIt)
            return std::nullopt;
        const ReceivingFile failed = current->files.value(fileId).copyWith(
            {.status = FileStatus::failed, .path = std::nullopt, .errorMessage = message});
        const Completion completion = withFile(*current, fileId, failed);
        replaceSession(service, completion.session);
        return completion.ended ? std::optional(completion.session) : std::nullopt;
    };
    co_return co_await runSerialized<std::optional<ReceiveSessionState>>(service, step);
}

QCoro::Task<std::optional<HttpResponse>>
UploadReceiver::cancelReceiveSession(ServerService &service, QString peerIp, std::optional<QString> sessionId)
{
    auto step = [&](const std::optional<ReceiveSessionState> &current) -> std::optional<HttpResponse> {
        if (!current)
            return std::nullopt;
        const HttpResponse noPermission = jsonReply(403, QStringLiteral("No permission"));
        if (current->sender.ip != peerIp)
            return noPermission;
        // A session still waiting for its files to be accepted has no id the peer knows.
        if (current->status != SessionStatus::waiting &&
            (sessionId != current->sessionId || current->status != SessionStatus::sending))
            return noPermission;
        replaceSession(service, std::nullopt);
        dropSession(current->sessionId);
        return jsonReply(200);
    };
    co_return co_await runSerialized<std::optional<HttpResponse>>(service, step);
}

QCoro::Task<void> UploadReceiver::closeReceiveSession(ServerService &service,
                                                      std::optional<QString> sessionId)
{
    auto step = [&](const std::optional<ReceiveSessionState> &current) -> std::optional<ReceiveSessionState> {
        if (!current || (sessionId && current->sessionId != *sessionId))
            return std::nullopt;
        replaceSession(service, std::nullopt);
        return current;
    };
    const std::optional<ReceiveSessionState> cleared =
        co_await runSerialized<std::optional<ReceiveSessionState>>(service, step);
    if (cleared)
        dropSession(cleared->sessionId);
    else if (sessionId)
        stopSessionWatchdog(*sessionId);
}

void UploadReceiver::dropSession(const QString &sessionId)
{
    stopSessionWatchdog(sessionId);
    m_container.read(progressProvider).removeSessionProgress(sessionId);
    m_toldOutOfSpace.remove(sessionId);
}

bool UploadReceiver::isReceiving(ServerService &service, const QString &sessionId) const
{
    const std::optional<ServerState> state = service.context().state();
    return state && state->session && state->session->sessionId == sessionId &&
           state->session->status == SessionStatus::sending;
}

void UploadReceiver::markSessionActivity(ServerService &service, const QString &sessionId)
{
    m_watchedService = &service;
    m_watchdog.markActivity(sessionId);
}

void UploadReceiver::markSessionProgress(ServerService &service, const QString &sessionId, qint64 bytes)
{
    m_watchedService = &service;
    m_watchdog.markReceived(sessionId, bytes);
}

void UploadReceiver::stopSessionWatchdog(const QString &sessionId)
{
    m_watchdog.stop(sessionId);
}

void UploadReceiver::tellOutOfSpace(const QString &sessionId)
{
    if (m_toldOutOfSpace.contains(sessionId))
        return;
    m_toldOutOfSpace.insert(sessionId);
    const std::shared_ptr<UserInterfaceServices> ui = m_container.read(uiServicesProvider);
    if (ui && ui->hasNavigatorContext())
        ui->showErrorSnackBar(currentTranslations().text(QStringLiteral("errors.notEnoughSpace")));
}

void UploadReceiver::afterReceivedFile(ServerService &service, std::optional<ReceiveSessionState> ended)
{
    if (!ended)
        return;
    m_watchdog.markUploadsEnded(ended->sessionId);
    if (isSingleTextPreview(*ended))
        return;
    QTimer::singleShot(0, this, [this, service = QPointer<ServerService>(&service), session = *ended] {
        startLogged(showCaptureArrived(service, session), Loggers::server(),
                    QStringLiteral("Ending the receive session failed"));
    });
}

QCoro::Task<void> UploadReceiver::showCaptureArrived(QPointer<ServerService> service,
                                                     ReceiveSessionState ended)
{
    if (service) {
        co_await closeReceiveSession(*service, ended.sessionId);
    }
    // A session that stored nothing has nothing to show.
    const bool stored = std::any_of(ended.files.cbegin(), ended.files.cend(), [](const ReceivingFile &file) {
        return file.status == FileStatus::finished;
    });
    if (stored)
        showArrivedImages(m_container, ended.sender);
}

} // namespace Glintpane
