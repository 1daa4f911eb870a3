#pragma once

#include <QString>

#include <optional>

class QQuickWindow;

// The commands by which the namespace tests drive a peer's window as a user would, by
// the objectNames of its controls: "click <objectName>" (once it is shown), "wait
// <objectName>" (until it is shown, at most 60 s), "gone <objectName>" (until it is no
// longer shown, at most 60 s) and "shot <path>" (a picture of the window once
// transitions have settled). Whether the command worked; nothing when it
// is none of these.
std::optional<bool> runViewCommand(QQuickWindow *window, const QString &command);

// Whether an item of that name is shown within `timeoutMs`.
bool waitViewItemShown(QQuickWindow *window, const QString &name, int timeoutMs = 60000);
