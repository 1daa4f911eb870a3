#pragma once

class QObject;

namespace Glintpane {

class Container;

// Purges the expired Trash now and then once a day while the application runs; the
// timer lives as long as `owner`. A failed purge is logged and tried again the next day.
void startDailyTrashPurge(Container &container, QObject *owner);

} // namespace Glintpane
