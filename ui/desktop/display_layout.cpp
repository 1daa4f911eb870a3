#include "ui/desktop/display_layout.h"

#include <QGuiApplication>
#include <QScreen>

namespace Glintpane {

namespace {

// Some window managers report no work area; the whole display is the next best answer.
QRect usableArea(const QScreen *screen)
{
    const QRect available = screen->availableGeometry();
    return available.isEmpty() ? screen->geometry() : available;
}

} // namespace

DisplayLayout DisplayLayout::current()
{
    DisplayLayout layout;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        layout.primaryAvailable = usableArea(primary);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        layout.availableAreas.append(usableArea(screen));
    return layout;
}

} // namespace Glintpane
