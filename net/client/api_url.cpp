#include "net/client/api_url.h"

#include "core/records/device.h"

#include <QStringList>

namespace Glintpane {

QString apiUrl(ApiRoute route, const QString &host, int port)
{
    return QLatin1String("https://") + host + u':' + QString::number(port) + apiRoutePath(route);
}

QString deviceApiUrl(ApiRoute route, const Device &device, const QueryEntries &query)
{
    const QString url = apiUrl(route, device.ip, int(device.port));
    if (query.isEmpty())
        return url;
    QStringList entries;
    for (const auto &[key, value] : query)
        entries.append(key + u'=' + value);
    return url + u'?' + entries.join(u'&');
}

} // namespace Glintpane
