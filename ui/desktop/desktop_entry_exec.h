#pragma once

#include <QString>
#include <QStringList>

namespace Glintpane {

// The Exec value of a desktop entry, exactly as it is written after "Exec=": each
// argument quoted where needed (the program always), with '"', '`', '$' and '\'
// escaped inside the quotes and '%' doubled, then the value-level escapes for
// backslash, newline, tab and carriage return on top. A launcher that reads the
// entry runs `program` with `arguments` whatever characters the path holds.
QString desktopEntryExecValue(const QString &program, const QStringList &arguments);

// A string value of a desktop entry with the value-level escapes applied.
QString escapeDesktopEntryString(const QString &value);

} // namespace Glintpane
