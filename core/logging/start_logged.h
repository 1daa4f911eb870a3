#pragma once

#include "core/logging/logger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Glintpane {

// The one way to run a task that nobody awaits. Its failure would otherwise vanish, so
// it is logged as a warning on the logger, with `failureMessage` and the error's text,
// and handed to `report` (an error snack bar, say) while `context` still exists.
void startLogged(QCoro::Task<void> task, Logger logger, QString failureMessage,
                 QPointer<QObject> context = {}, std::function<void(const QString &error)> report = {});

} // namespace Glintpane
