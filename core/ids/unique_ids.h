#pragma once

#include <QString>

namespace Glintpane {

// Identifiers as they travel between peers: a UUID written as 32 lower-case hex
// digits without its dashes.

// A time-based (version 1) UUID. Its node field is random, chosen once per process,
// so that ids never carry this machine's hardware address.
QString newTimeBasedId();

// A random (version 4) UUID from a cryptographically secure source.
QString newRandomId();

} // namespace Glintpane
