#include "net/network_state/network_interface_address.h"

namespace Glintpane {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString NetworkInterfaceAddress::toText() const
{
    const QString prefix = prefixLength ? QString::number(*prefixLength) : QStringLiteral("unknown");
    return QStringLiteral("%1/%2 (%3 #%4, up: %5, preferred: %6)")
        .arg(address, prefix, interfaceName, QString::number(interfaceIndex), flag(isUp), flag(isPreferred));
}

} // namespace Glintpane
