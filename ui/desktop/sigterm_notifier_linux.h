#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Glintpane {

// Turns SIGTERM (sent by the session at logout and by the system at shutdown) into a
// signal on the event loop: the handler only writes a byte into a socket pair, and a
// socket notifier reads it. One instance at a time; the earlier handler comes back
// when it is destroyed.
class SigtermNotifierLinux : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error when the socket pair or the handler cannot be set up.
    explicit SigtermNotifierLinux(QObject *parent = nullptr);
    ~SigtermNotifierLinux() override;

Q_SIGNALS:
    void terminateRequested();

private:
    void onReadable();

    int m_readFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Glintpane
