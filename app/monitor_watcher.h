#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace Glintpane {

class Container;

// Keeps the monitors that this device offers in step with its screens: a screen
// added, removed or resized, another primary screen, or a change that only the
// display server tells (PlatformFactory::watchMonitorChanges) counts them again. A new count
// goes to monitorCountProvider (this device's description, its monitor chip, the
// checks of a peer's request) and is announced, so that peers ask for the new
// description.
class MonitorWatcher : public QObject
{
    Q_OBJECT

public:
    using Count = std::function<std::optional<qint64>()>;
    using Announce = std::function<void()>;

    MonitorWatcher(Container &container, Count count, Announce announce, QObject *parent = nullptr);

private:
    void watch(QScreen *screen);
    // After the screen list has settled: a removed screen may still be listed while
    // its signal runs.
    void recountSoon();
    void recount();

    Container &m_container;
    Count m_count;
    Announce m_announce;
    bool m_recountPending = false;
    std::unique_ptr<QObject> m_serverChanges;
};

} // namespace Glintpane
