#pragma once

#include "core/logging/logger.h"

#include <QCoroTask>
#include <QString>

namespace Glintpane {

// Runs a task that nobody awaits. Its failure would otherwise vanish, so it is logged as
// a warning on the logger, with `failureMessage` and the error's text.
void startLogged(QCoro::Task<void> task, Logger logger, QString failureMessage);

} // namespace Glintpane
