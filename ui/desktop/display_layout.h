#pragma once

#include <QList>
#include <QRect>

namespace Glintpane {

// Where the displays lie, in logical pixels of the virtual desktop. Placement code
// takes this as a value so that it can be decided without the machine's screens.
struct DisplayLayout
{
    // The primary display's area without panels and task bars.
    QRect primaryAvailable;
    // Each display's area without panels and task bars.
    QList<QRect> availableAreas;

    // The layout of the screens that the running application sees.
    static DisplayLayout current();
};

} // namespace Glintpane
