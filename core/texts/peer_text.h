#pragma once

#include <QString>

namespace Glintpane {

// A text that another device chose (its name, its model, the message of a refusal), made
// fit to show on a page, in a snack bar or in the network log: control characters (a line
// break would forge a log line), the characters that draw nothing (zero-width spaces and
// joiners, variation selectors, fillers) and the marks that reorder text on screen are
// dropped, a letter keeps at most a few combining marks, and it is cut to
// `maxCharacters`. The text comes out composed (NFC). Pages still show it as plain text.
QString peerText(const QString &text, qsizetype maxCharacters);

// What a person reads in a name, for telling whether two names look the same: without
// the characters that draw nothing, spaces and combining marks, in compatibility form
// (NFKC) and case-folded. Two names with the same reading are taken for each other.
QString nameAsRead(const QString &name);

} // namespace Glintpane
