#pragma once

#include <QString>
#include <QStringList>

namespace Glintpane {

// The inbound firewall rules for the ports typed into the port and discovery dialog,
// saved or not: the TCP port of the server, the UDP port of the announcements and
// DNS-SD's 5353. Earlier rules of the same names go first, so running them again
// leaves exactly three rules.

// A bad port text falls back to 41283, a missing or bad multicast port to the TCP port.
QStringList firewallCommandLines(const QString &portText, const QString &multicastText,
                                 const QString &programPath);

// The PowerShell command that runs the lines one after another in one elevated
// command window, which stays open on their output until a key is pressed.
QString elevatedCommand(const QStringList &commandLines);

} // namespace Glintpane
