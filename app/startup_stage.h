#pragma once

#include "app/running_app.h"
#include "core/records/app_locale.h"

#include <QCoroTask>

namespace Glintpane {

// The second stage of start-up, once the home page has drawn its first frame (at once
// when the window starts hidden or minimised and draws none): the home-tab slot
// agrees with the shell, the start-up tasks run, the power events are handled from then
// on, and the home shell may report a stopped server; meanwhile every language gets
// its plural rule. Completes when all that is done.
QCoro::Task<void> startHomePage(RunningApp &app);

// Waits for the window's first frame. A hidden or minimised window draws none, so this
// then completes at once (a start at logon into the tray still serves its peers), and a
// shown window that is never exposed is waited for two seconds at most.
QCoro::Task<void> firstFrame(RunningApp &app);

// Gives the language the simple plural rule unless it has a rule of its own (English
// and German), reading its table first.
QCoro::Task<void> installPluralResolver(AppLocale locale);

} // namespace Glintpane
