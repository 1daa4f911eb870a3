#pragma once

#include "core/records/cross_file.h"
#include "core/records/device.h"
#include "core/records/sending_file.h"
#include "core/state/container.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace Glintpane {

class Container;
class SendNotifier;

// The client side of the upload protocol and the capture's failure report. It drives
// the send sessions that SendNotifier holds: announces the files with "pre-upload",
// uploads the accepted ones with "upload" (up to four at a time), publishes their
// progress and records how every file and the session ended. Every call pins the
// target's fingerprint first, so the files only go to the device they are meant for.
class UploadSender
{
public:
    explicit UploadSender(Container &container);

    // Sends the files as the session `sessionId` (replacing any session of that id) and
    // completes when the session has ended. Refusals and failures of the peer end up in
    // the session's status and the network log; it never throws for them.
    QCoro::Task<void> sendFiles(QList<CrossFile> files, QString pairId, QString sessionId, Device target);
    // Opens the connection that the next upload to the target takes, under its pinned
    // fingerprint, so that the handshake runs while the file is still being made.
    void openUploadConnection(const Device &target) const;
    // "notify" with code -1 and the text (a capture id); a failure is only logged.
    QCoro::Task<void> sendNotify(QString text, QString pairId, Device target);
    // The receiver ended the session: its running uploads are cancelled.
    void cancelByReceiver(const QString &sessionId);

private:
    struct WorkList;

    QCoro::Task<void> uploadAll(QString sessionId, Device target, QList<SendingFile> files);
    QCoro::Task<void> uploadWorker(std::shared_ptr<WorkList> work);
    // True when the upload failed; a cancelled or skipped upload is no failure.
    QCoro::Task<bool> uploadFile(qint64 blockSize, SendingFile file, std::shared_ptr<WorkList> work);

    SendNotifier &sends() const;
    void addLog(const QString &line) const;
    void pin(const Device &target) const;
    void setFileStatus(const QString &sessionId, const QString &fileId, FileStatus status,
                       const std::optional<QString> &errorMessage = std::nullopt) const;

    Container &m_container;
};

// The one upload sender of the application, made on first use.
extern const ValueSlot<std::shared_ptr<UploadSender>> uploadSenderProvider;

} // namespace Glintpane
