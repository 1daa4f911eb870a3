#pragma once

#include <QHostAddress>
#include <QString>

namespace Glintpane {

// The address as plain text; an IPv4 address seen through an IPv6 socket
// ("::ffff:192.168.1.20") gives its IPv4 form, so that peer addresses compare as
// IPv4 texts wherever they come from.
QString peerAddressText(const QHostAddress &address);

} // namespace Glintpane
