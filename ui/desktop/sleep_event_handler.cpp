#include "ui/desktop/sleep_event_handler.h"

#include <QCoreApplication>

namespace Glintpane {

SleepEventHandler::SleepEventHandler(AsyncAction announceExit, AsyncAction quickScan,
                                     std::function<void()> endApplication)
    : m_announceExit(std::move(announceExit)), m_quickScan(std::move(quickScan)),
      m_endApplication(std::move(endApplication))
{
    if (!m_endApplication)
        m_endApplication = [] { QCoreApplication::exit(0); };
}

QCoro::Task<void> SleepEventHandler::onSleepEvent(std::optional<QString> event)
{
    if (!event)
        co_return;
    if (*event == SleepWatcher::kSleep) {
        co_await m_announceExit();
    } else if (*event == SleepWatcher::kWokeUp) {
        co_await m_quickScan();
    } else if (*event == SleepWatcher::kTerminateApp) {
        co_await m_announceExit();
        m_endApplication();
    }
}

SleepWatcher::Handler SleepEventHandler::handler()
{
    return [this](const QString &event) { return onSleepEvent(event); };
}

} // namespace Glintpane
