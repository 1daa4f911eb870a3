#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace Glintpane {

// The claim of one running instance on a data folder: a lock file beside the settings
// store, taken before the store is opened for writing and held for the life of the
// process. A second launch on the same folder cannot take it while the first runs; a
// lock left by a process that has ended is taken over.
class StoreLock
{
public:
    enum class State {
        held,          // this process owns the folder
        heldByAnother, // another running process does
        // The lock file cannot be made (a folder that cannot be written): nothing this
        // process does is saved there either.
        unavailable,
    };

    explicit StoreLock(const QString &dataFolder);
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    State state() const { return m_state; }
    // Tries once more after another process held the lock; the new state.
    State tryAgain();
    // Gives the folder up before the process ends (a restart of the application).
    void release();

    static QString lockFilePath(const QString &dataFolder);

private:
    State take();

    std::unique_ptr<QLockFile> m_file;
    State m_state = State::unavailable;
};

} // namespace Glintpane
