#pragma once

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <memory>

namespace Glintpane {

class UserInterfaceServices;

// The steps of the second stage of start-up, given by the application. A step left
// empty is skipped (the scan while discovery is not part of the application, the
// window's brightness where there is no window frame).
struct StartupTaskSteps
{
    std::function<QCoro::Task<void>()> applyThemeBrightness;
    // RefreshNetworkStateAction: the listener of connectivity changes, and one reading
    // of the local addresses that is not awaited.
    std::function<QCoro::Task<void>()> refreshNetworkState;
    // Temporary upload files left by a crash; they must go before the server can
    // receive anything.
    std::function<void()> removeStaleUploadFiles;
    // Throws when the server cannot start; the failure's text is shown.
    std::function<QCoro::Task<void>()> startServerFromSettings;
    // The stored port was moved from 49283 to 41283 during this start.
    bool portMigrated = false;
    // What start-up found wrong with the settings store (kept aside, cannot be saved),
    // in the user's words; shown together as one error.
    QStringList storeNotices;
    std::function<QCoro::Task<void>()> lightSmartScan;
    // Brings the system's autostart entry in line with the setting, after its own delay.
    std::function<void()> scheduleAutostartSync;
};

// Runs the steps once, in their order, each awaited: brightness, network state, stale
// upload files, server (an error snack bar when it fails), the port notice, the store's
// notices, the light
// smart scan, the autostart entry. When the home page is gone after the network state
// (`ui` has no navigator context) the rest is skipped. A step that fails unexpectedly
// is logged and the sequence goes on.
QCoro::Task<void> runStartupTasks(StartupTaskSteps steps, std::shared_ptr<UserInterfaceServices> ui);

} // namespace Glintpane
