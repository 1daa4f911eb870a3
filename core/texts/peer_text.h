#pragma once

#include <QString>

namespace Glintpane {

// A text that another device chose (its name, its model, the message of a refusal), made
// fit to show on a page, in a snack bar or in the network log: control characters (a line
// break would forge a log line) and the marks that reorder text on screen are dropped,
// and it is cut to `maxCharacters`. Pages still show it as plain text.
QString peerText(const QString &text, qsizetype maxCharacters);

} // namespace Glintpane
