#pragma once

#include "ui/desktop/sleep_watcher.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace Glintpane {

// The power events of Windows as the top-level windows receive them: suspend, the
// automatic resume and the end of the session.
class SleepWatcherWindows : public QObject, public QAbstractNativeEventFilter, public SleepWatcher
{
    Q_OBJECT

public:
    explicit SleepWatcherWindows(QObject *parent = nullptr);
    ~SleepWatcherWindows() override;

    void install(Handler handler) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QCoro::Task<void> handle(QString event);

    Handler m_handler;
    bool m_installed = false;
};

} // namespace Glintpane
