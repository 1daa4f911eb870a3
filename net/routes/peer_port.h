#pragma once

#include <QtGlobal>

namespace Glintpane {

// A port a peer announces or sends: 1 to 65535. Anything else is refused and never
// stored, so that no later call goes to a port that cannot exist.
inline bool isPeerPort(qint64 port)
{
    return port >= 1 && port <= 65535;
}

} // namespace Glintpane
