#pragma once

#include "core/state/container.h"
#include "core/state/listenable.h"
#include "core/transfers/transfer_ids.h"

#include <QHash>
#include <QString>

#include <optional>

namespace Glintpane {

// Transfer progress of every session, sending and receiving alike: session id to
// (file id to the fraction done, 0 to 1). It is one mutable map that only wakes its
// listeners; progress changes too often to publish a new value each time.
class ProgressNotifier : public Listenable
{
    Q_OBJECT

public:
    using Listenable::Listenable;

    void setProgress(const SessionId &sessionId, const FileId &fileId, double fraction);
    // The recorded fraction of the file, none when nothing is recorded.
    std::optional<double> progress(const SessionId &sessionId, const FileId &fileId) const;
    void removeSessionProgress(const QString &sessionId);

private:
    QHash<QString, QHash<FileId, double>> m_progress;
};

extern const ListenableSlot<ProgressNotifier> progressProvider;

} // namespace Glintpane
