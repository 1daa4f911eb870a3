#pragma once

#include "capture/transfer/receive_session_watchdog.h"
#include "capture/transfer/upload_check_result.h"
#include "core/records/favorite_device.h"
#include "core/records/prepare_upload_request_dto.h"
#include "core/records/receive_session_state.h"
#include "net/http/http_response.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace Glintpane {

class Container;
class OneAnswerChannel;

class ServerService;

// The server side of the upload protocol: the one receive session that lives in the
// server state, changed only by the steps below, each run through the server's
// serialised chain so that every step sees the session as the previous one left it.
// It also watches the session for inactivity and for uploads that trickle, and, when
// a session ends, shows the arrival to the user. The routes "pre-upload", "upload" and "cancel" drive it.
class UploadReceiver : public QObject
{
public:
    struct Options
    {
        ReceiveSessionWatchdog::Clock clock = &std::chrono::steady_clock::now;
        std::chrono::milliseconds watchdogInterval = std::chrono::seconds(30);
        ReceiveSessionFloor floor = {};
    };

    explicit UploadReceiver(Container &container);
    UploadReceiver(Container &container, Options options);

    Container &container() const { return m_container; }
    ReceiveSessionWatchdog &watchdog() { return m_watchdog; }

    // Creates the session, `waiting`, with every offered file queued; false when a
    // session exists already.
    QCoro::Task<bool> openReceiveSession(ServerService &service, QString sessionId, FavoriteDevice favorite,
                                         QString peerIp, PrepareUploadRequestDto request,
                                         std::shared_ptr<OneAnswerChannel> responseHandler);
    // Gives each selected file (id -> desired name) a token and the session the status
    // `sending`; the others are skipped. The tokens by file id; empty when the session
    // is gone or another one.
    QCoro::Task<QMap<QString, QString>> acceptIncomingFiles(ServerService &service, QString sessionId,
                                                            QMap<QString, QString> selection);
    // Admits one upload: the session, the sender's address, the status, the session id
    // and the file's token must all match. An admitted file gets its destination
    // reserved (never a path of another file of the session, nor one a gallery item
    // names) and spends its token.
    QCoro::Task<UploadCheckResult> checkUploadSession(ServerService &service, QString fileId, QString peerIp,
                                                      QString sessionId, QString token);
    // Moves the written file into place (never over an existing file) and marks it
    // finished. The session as it ended, when this was its last open file. Throws
    // TransferCanceled when the session no longer runs.
    QCoro::Task<std::optional<ReceiveSessionState>> finishUploadedFile(ServerService &service,
                                                                       QString destinationPath,
                                                                       QString fileId, QString sessionId,
                                                                       QString temporaryPath);
    // Marks the file failed. `afterFinish` says that the file had been moved into
    // place (and removed again): it is failed even though its session may have ended
    // with it, so that the session's end reports the failure. The session as it ended,
    // when it ended now.
    QCoro::Task<std::optional<ReceiveSessionState>> failUploadedFile(ServerService &service, QString message,
                                                                     QString fileId, QString sessionId,
                                                                     bool afterFinish);
    // The peer ends the receive session; nothing when there is none.
    QCoro::Task<std::optional<HttpResponse>> cancelReceiveSession(ServerService &service, QString peerIp,
                                                                  std::optional<QString> sessionId);
    // Clears the session (only when it has this id, when one is given).
    QCoro::Task<void> closeReceiveSession(ServerService &service, std::optional<QString> sessionId);

    // The session with this id exists and is sending: its uploads may go on writing.
    bool isReceiving(ServerService &service, const QString &sessionId) const;
    void markSessionActivity(ServerService &service, const QString &sessionId);
    // A running upload of the session wrote this many more bytes.
    void markSessionProgress(ServerService &service, const QString &sessionId, qint64 bytes);
    void stopSessionWatchdog(const QString &sessionId);
    // Tells the receiving user that the disk is full, once per session however many of
    // its files meet it.
    void tellOutOfSpace(const QString &sessionId);
    // After an upload: when it ended the session, the session is closed and its arrival
    // shown, as an event of its own.
    void afterReceivedFile(ServerService &service, std::optional<ReceiveSessionState> ended);

private:
    QCoro::Task<void> showCaptureArrived(QPointer<ServerService> service, ReceiveSessionState ended);
    void dropSession(const QString &sessionId);

    Container &m_container;
    ReceiveSessionWatchdog m_watchdog;
    QPointer<ServerService> m_watchedService;
    QSet<QString> m_toldOutOfSpace;
};

} // namespace Glintpane
