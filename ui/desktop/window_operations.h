#pragma once

#include <QStringList>

class QWindow;

namespace Glintpane {

// Restores the window when minimised, shows it and gives it the focus.
void showAppWindow(QWindow &window);
// Hides the window; the process, the server and discovery keep running.
void hideAppWindow(QWindow &window);
// Whether the window is shown in front of the user: visible, not minimised and focused.
bool isAppWindowOnTop(const QWindow &window);

// How the window starts. A start at logon ("/startup" or "-startup") stays in the
// tray; without a tray it starts minimised, so that the running instance can always
// be reached from the task bar.
enum class StartupVisibility { shown, hidden, minimised };

StartupVisibility startupVisibility(const QStringList &arguments, bool trayAvailable);
void applyStartupVisibility(QWindow &window, StartupVisibility visibility);

} // namespace Glintpane
