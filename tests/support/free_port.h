#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A TCP port that nothing listens on at this moment, for a server started next.
inline quint16 freeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
