#pragma once

#include "app/running_app.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

// The first stage of start-up, each step awaited before the next: logging, the
// settings store, the languages' plural rules, the single-instance check, the window
// and the state container. Gives nothing when an instance already running on this
// computer answered and came to the front; this launch then shows nothing. Needs a
// QApplication. Errors of the settings store leave it.
QCoro::Task<std::unique_ptr<RunningApp>> preInit(QStringList arguments);
