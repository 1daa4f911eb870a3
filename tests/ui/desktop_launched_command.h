#pragma once

#include <QByteArray>
#include <QStringList>

// What a desktop launcher runs for a desktop entry, decoded with GLib's own key-file
// and shell parsers: value escapes, then "%%", then the quoting of the arguments.
// Empty when the entry or its Exec value does not parse.
QStringList launchedCommand(const QByteArray &entry);
