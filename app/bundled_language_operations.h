#pragma once

#include "core/persistence/language_operations.h"

namespace Glintpane {

// The text lookup's language choices over the tables compiled into the program.
// Installs the bundled language units as the lookup's source on first call.
LanguageOperations bundledLanguageOperations();

} // namespace Glintpane
