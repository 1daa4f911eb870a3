#include "support/peer_view_commands.h"

#include "support/main_view_window.h"

#include <QQuickWindow>
#include <QTest>

bool waitViewItemShown(QQuickWindow *window, const QString &name, int timeoutMs)
{
    return QTest::qWaitFor([&] { return isShown(findViewItem(window, name)); }, timeoutMs);
}

std::optional<bool> runViewCommand(QQuickWindow *window, const QString &command)
{
    const QString verb = command.section(u' ', 0, 0);
    const QString name = command.section(u' ', 1);
    if (verb == QLatin1String("click"))
        return waitViewItemShown(window, name) && clickViewItem(window, name);
    if (verb == QLatin1String("wait"))
        return waitViewItemShown(window, name);
    if (verb == QLatin1String("gone"))
        return QTest::qWaitFor([&] { return !isShown(findViewItem(window, name)); }, 60000);
    if (verb == QLatin1String("shot")) {
        QTest::qWait(400);
        return window->grabWindow().save(name);
    }
    return std::nullopt;
}
