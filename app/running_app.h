#pragma once

#include "app/desktop_shell.h"
#include "app/monitor_watcher.h"
#include "app/peer_wiring.h"
#include "app/persistence_bool_store.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/store_lock.h"
#include "core/records/app_locale.h"
#include "core/state/container.h"
#include "ui/app/app_ui.h"
#include "ui/desktop/firewall_service.h"

#include <QQmlApplicationEngine>

#include <memory>

namespace Glintpane {

// Everything start-up made, kept for the life of the process. Members are destroyed
// from the last up: the container first, the window's helpers before the view they
// watch, the view before the objects it shows.
struct RunningApp
{
    // The data folder is this process's until the last member before it has gone.
    std::unique_ptr<StoreLock> storeLock;
    std::shared_ptr<PersistenceService> persistence;
    std::unique_ptr<PersistenceBoolStore> welcomeStore;
    std::unique_ptr<AppUi> ui;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QWindow *window = nullptr;
    // The language whose plural rule was set before the window; the others get theirs
    // after the first frame.
    AppLocale pluralRuleSetFirst = AppLocale::en;
    // Set by the window's first frame (a first start draws it while making its identity).
    bool firstFrameDrawn = false;
    // Filled in once the container exists; the desktop shell reads it at each use.
    DiscoveryOperations discovery;
    std::unique_ptr<DesktopShell> desktop;
    std::unique_ptr<FirewallService> firewall;
    std::unique_ptr<Container> container;
    // Follows the screens into the container; gone before the container.
    std::unique_ptr<MonitorWatcher> monitors;
    // Set by a reset of the application's data: a new process takes this one's place
    // once it has ended.
    bool restartRequested = false;
};

} // namespace Glintpane
