#pragma once

#include <QStringList>

namespace Glintpane {

// An argument counts only when an element of the list equals it exactly.

// "-v" or "--verbose": log at every level.
bool wantsVerboseLogging(const QStringList &arguments);
// "/startup" (what the autostart entry passes) or "-startup": start with the window hidden.
bool wantsHiddenStart(const QStringList &arguments);

// Sets the root log level from the arguments and prints every record that passes it.
// Qt's own messages take the same road. -v lets every logger's fine records through.
void initLogging(const QStringList &arguments);

} // namespace Glintpane
