#include "capture/job/capture_job.h"

#include "capture/files/move_into_place.h"
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/reserve_capture_file.h"
#include "capture/job/ensure_capture_access.h"
#include "capture/platform/capture_service.h"
#include "capture/platform/png_file_writer.h"
#include "capture/transfer/upload_sender.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/records/file_kinds.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "core/transfers/send_notifier.h"
#include "net/server/paired_device_lookup.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace Glintpane {

namespace {

// A send session that ended without delivering: it stays in the map with one of these.
// A session that the receiver cancelled is not reported back to it.
bool failedToDeliver(const QMap<QString, SendSessionState> &sessions, const QString &sessionId)
{
    const auto session = sessions.constFind(sessionId);
    if (session == sessions.constEnd())
        return false;
    return session->status == SessionStatus::declined || session->status == SessionStatus::recipientBusy ||
           session->status == SessionStatus::finishedWithErrors;
}

// What the request asks of this computer: the window ignores a monitor, and a request
// that leaves the pointer open follows this computer's own setting.
CaptureTarget requestedTarget(const CaptureDto &capture, bool cursorSetting)
{
    const CaptureMode mode = captureModeOfNumber(capture.captureMode);
    return CaptureTarget{.mode = mode,
                         .monitor = mode == CaptureMode::window ? std::nullopt : capture.monitor,
                         .includeCursor = capture.includeCursor.value_or(cursorSetting)};
}

// A session that did not deliver stays as long as the application runs; it keeps no
// copy of the picture.
void forgetSentBytes(SendNotifier &sends, const QString &sessionId)
{
    sends.updateSessionEntry(sessionId, [](const SendSessionState &session) {
        QMap<QString, SendingFile> files = session.files;
        for (SendingFile &file : files)
            file = file.copyWith({.bytes = std::nullopt});
        return session.copyWith({.files = std::move(files)});
    });
}

// The capture's file, whole under its name or not at all; the error's text, empty when
// written. Runs on a worker.
QString writeCaptureFile(const QByteArray &png, const QString &path)
{
    try {
        PngFileWriter::writeBytes(png, path);
        return {};
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

CaptureJob::CaptureJob(Container &container, std::shared_ptr<CaptureService> captureService, Clock clock)
    : m_container(container), m_captureService(std::move(captureService)), m_clock(std::move(clock))
{
}

QCoro::Task<void> CaptureJob::runCaptureJob(CaptureJobRequest request)
{
    co_await captureAndSendBack(std::move(request));
}

QCoro::Task<bool> CaptureJob::keepCapture(QByteArray png, const ReservedCaptureName *name, QDateTime utc)
{
    QString temporary;
    QString kept;
    try {
        temporary =
            landingTempPath(uploadTempFolder(m_container.notifier(galleryProvider).galleryDirectory()));
        const QFuture<QString> writing = QtConcurrent::run(writeCaptureFile, png, temporary);
        const QString writeError = co_await writing;
        if (!writeError.isEmpty())
            throw std::runtime_error(writeError.toStdString());
        kept = keepCaptureFile(m_container, *name, temporary);
        AddGalleryItemAction add{createGalleryItem(QFileInfo(kept).fileName(), utc)};
        co_await m_container.dispatch(galleryProvider, std::move(add));
        co_return true;
    } catch (const std::exception &error) {
        Loggers::server().warning(QStringLiteral("The capture could not be kept"),
                                  QString::fromUtf8(error.what()));
    }
    if (!temporary.isEmpty())
        deleteFileIfExists(temporary);
    // A file without its gallery item would lie in the folder unseen.
    if (!kept.isEmpty())
        deleteFileIfExists(kept);
    co_return false;
}

QCoro::Task<void> CaptureJob::captureAndSendBack(CaptureJobRequest request)
{
    const SettingsState settings = m_container.read(settingsProvider);
    const QDateTime time = m_clock();
    const CaptureDto &capture = request.capture;
    const CaptureTarget asked = requestedTarget(capture, settings.includeCursor);

    const Device target = deviceFromFavorite(request.favorite, request.senderAddress);
    const std::shared_ptr<UploadSender> sender = m_container.read(uploadSenderProvider);
    // Every failure from here on, the file name's too (no free name, no folder),
    // reaches the requester as a failed capture.
    std::unique_ptr<ReservedCaptureName> name;
    std::optional<QByteArray> png;
    try {
        name = std::make_unique<ReservedCaptureName>(m_container, time);
        // The grab and the encoding run on workers; meanwhile the upload's connection
        // is opened and its handshake runs here.
        QCoro::Task<std::optional<QByteArray>> capturing = m_captureService->captureImage(asked);
        sender->openUploadConnection(target);
        png = co_await std::move(capturing);
    } catch (const std::exception &error) {
        Loggers::server().warning(QStringLiteral("The screen capture failed"),
                                  QString::fromUtf8(error.what()));
    }

    const QString pairId = request.favorite.pairId.value_or(QString());
    if (!png) {
        const std::shared_ptr<UserInterfaceServices> ui = m_container.read(uiServicesProvider);
        co_await ensureCaptureAccess(m_captureService, ui);
        co_await sender->sendNotify(capture.captureId, pairId, target);
        co_return;
    }

    // The receiver must know the size before the first byte of the body, so the
    // announcement waits for the whole encoding; from then on nothing waits for the
    // disk: the upload sends these very bytes, and a capture that is kept is written and
    // added meanwhile. One that is not kept never reaches the disk.
    const QDateTime utc = time.toUTC();
    QCoro::Task<bool> keeping = settings.saveRemoteCaptures
                                    ? keepCapture(*png, name.get(), utc)
                                    : []() -> QCoro::Task<bool> { co_return false; }();
    const QString fileName = name->fileName();
    bool delivered = false;
    try {
        const CrossFile file{.name = fileName,
                             .fileType = fileTypeOf(fileName),
                             .size = png->size(),
                             .bytes = *png,
                             .timestamp = utc};
        const QList<CrossFile> files{file};
        co_await sender->sendFiles(files, pairId, capture.captureId, target);
        delivered = !failedToDeliver(m_container.read(sendProvider), capture.captureId);
    } catch (const std::exception &error) {
        Loggers::server().warning(QStringLiteral("Sending the capture back failed"),
                                  QString::fromUtf8(error.what()));
    }
    png.reset();
    forgetSentBytes(m_container.notifier(sendProvider), capture.captureId);

    // Awaited on every road: the name stays promised until the kept file is in.
    co_await std::move(keeping);
    if (!delivered) {
        co_await sender->sendNotify(capture.captureId, pairId, target);
    }
}

} // namespace Glintpane
