#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace Glintpane {

// A DNS-SD service as the platform reports it (or as we advertise it). The host
// addresses stay empty until the service is resolved.
struct DnsSdServiceInfo
{
    QString name{};
    QString type{};
    quint16 port = 0;
    QMap<QString, QString> txt{};
    QStringList hostAddresses{};
};

} // namespace Glintpane
