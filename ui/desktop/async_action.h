#pragma once

#include <QCoroTask>

#include <functional>

namespace Glintpane {

// An operation of another part of the application that the desktop services start and
// await, such as the exit announcement or the quick scan. It reports its own failures.
using AsyncAction = std::function<QCoro::Task<void>()>;

} // namespace Glintpane
