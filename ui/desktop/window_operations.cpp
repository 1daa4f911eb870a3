#include "ui/desktop/window_operations.h"

#include <QWindow>

namespace Glintpane {

namespace {

void restoreIfMinimised(QWindow &window)
{
    if (window.windowStates().testFlag(Qt::WindowMinimized))
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
}

} // namespace

void showAppWindow(QWindow &window)
{
    restoreIfMinimised(window);
    window.show();
    window.raise();
    window.requestActivate();
}

void hideAppWindow(QWindow &window)
{
    window.hide();
}

bool isAppWindowOnTop(const QWindow &window)
{
    if (!window.isVisible() || window.windowStates().testFlag(Qt::WindowMinimized))
        return false;
    // No desktop here tells whether another window covers ours; focus is the answer.
    return window.isActive();
}

StartupVisibility startupVisibility(const QStringList &arguments, bool trayAvailable)
{
    const bool atLogon =
        arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
    if (!atLogon)
        return StartupVisibility::shown;
    return trayAvailable ? StartupVisibility::hidden : StartupVisibility::minimised;
}

void applyStartupVisibility(QWindow &window, StartupVisibility visibility)
{
    switch (visibility) {
    case StartupVisibility::shown:
        restoreIfMinimised(window);
        window.show();
        break;
    case StartupVisibility::minimised:
        window.showMinimized();
        break;
    case StartupVisibility::hidden:
        break;
    }
}

} // namespace Glintpane
