#include "ui/desktop/sleep_watcher_windows.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QCoreApplication>

#include <windows.h>

namespace Glintpane {

SleepWatcherWindows::SleepWatcherWindows(QObject *parent) : QObject(parent)
{
}

SleepWatcherWindows::~SleepWatcherWindows()
{
    if (m_installed)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void SleepWatcherWindows::install(Handler handler)
{
    m_handler = std::move(handler);
    if (!m_installed) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_installed = true;
    }
}

bool SleepWatcherWindows::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_POWERBROADCAST && msg->wParam == PBT_APMSUSPEND)
        handle(kSleep);
    else if (msg->message == WM_POWERBROADCAST && msg->wParam == PBT_APMRESUMEAUTOMATIC)
        handle(kWokeUp);
    else if (msg->message == WM_ENDSESSION && msg->wParam == TRUE)
        handle(kTerminateApp);
    // Every window gets the broadcast; Qt still handles the message itself.
    return false;
}

QCoro::Task<void> SleepWatcherWindows::handle(QString event)
{
    try {
        if (m_handler)
            co_await m_handler(event);
    } catch (const std::exception &error) {
        Loggers::sleepWatcher().warning(QStringLiteral("Failed to handle sleep event ") + event,
                                        QString::fromUtf8(error.what()));
    }
}

} // namespace Glintpane
