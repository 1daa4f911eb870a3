#pragma once

#include "core/logging/logger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Glintpane {

// Runs a task that a view started and nobody awaits. Its failure is logged as a warning
// on the logger, with `failureMessage` and the error's text, and handed to `report`
// (an error snack bar) while `context` still exists.
void startReported(QCoro::Task<void> task, Logger logger, QString failureMessage, QPointer<QObject> context,
                   std::function<void(const QString &error)> report = {});

} // namespace Glintpane
