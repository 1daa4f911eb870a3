#pragma once

#include <QString>

namespace Glintpane {

// Who the running server says it is: the alias of this run, this device's fingerprint
// and the port really bound. "info", "hello" and "pair" describe this device with it.
struct RouteIdentity
{
    QString alias;
    QString fingerprint;
    quint16 port = 0;
};

} // namespace Glintpane
