#pragma once

#include <QCoroTask>

namespace Glintpane {

class Container;

// Deletes, with their files, the Trash items moved there more than 30 days (of 24
// hours) ago; an item moved exactly 30 days ago stays.
QCoro::Task<void> purgeExpiredTrash(Container &container);

} // namespace Glintpane
