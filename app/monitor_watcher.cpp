#include "app/monitor_watcher.h"

#include "app/platform_factory.h"
#include "core/startup/monitor_count_notifier.h"

#include <QGuiApplication>
#include <QScreen>

namespace Glintpane {

MonitorWatcher::MonitorWatcher(Container &container, Count count, Announce announce, QObject *parent)
    : QObject(parent), m_container(container), m_count(std::move(count)), m_announce(std::move(announce))
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        recountSoon();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &MonitorWatcher::recountSoon);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &MonitorWatcher::recountSoon);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    m_serverChanges = PlatformFactory::watchMonitorChanges([this] { recountSoon(); });
    // The screens may have changed between the start's count and this watcher.
    recount();
}

void MonitorWatcher::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &MonitorWatcher::recountSoon);
}

void MonitorWatcher::recountSoon()
{
    if (m_recountPending)
        return;
    m_recountPending = true;
    QMetaObject::invokeMethod(this, &MonitorWatcher::recount, Qt::QueuedConnection);
}

void MonitorWatcher::recount()
{
    m_recountPending = false;
    const std::optional<qint64> count = m_count();
    MonitorCountNotifier &monitors = m_container.notifier(monitorCountProvider);
    if (monitors.state() == count)
        return;
    monitors.follow(count);
    if (m_announce)
        m_announce();
}

} // namespace Glintpane
