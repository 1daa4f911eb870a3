#include "core/persistence/store_lock.h"

#include <QDir>
#include <QLockFile>

namespace Glintpane {

StoreLock::StoreLock(const QString &dataFolder)
{
    QDir().mkpath(dataFolder);
    m_file = std::make_unique<QLockFile>(lockFilePath(dataFolder));
    // Held as long as the instance runs, however long that is: only a lock whose
    // process has ended is stale.
    m_file->setStaleLockTime(0);
    m_state = take();
}

StoreLock::~StoreLock() = default;

StoreLock::State StoreLock::tryAgain()
{
    if (m_state != State::held)
        m_state = take();
    return m_state;
}

void StoreLock::release()
{
    if (m_state == State::held)
        m_file->unlock();
    m_state = State::unavailable;
}

QString StoreLock::lockFilePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("settings.lock"));
}

StoreLock::State StoreLock::take()
{
    if (m_file->tryLock(0))
        return State::held;
    return m_file->error() == QLockFile::LockFailedError ? State::heldByAnother : State::unavailable;
}

} // namespace Glintpane
