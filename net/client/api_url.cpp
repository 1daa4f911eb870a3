#include "net/client/api_url.h"

#include <QStringList>

QString apiUrl(const QString &routePath, const QString &host, int port, const QueryEntries &query)
{
    QString url = QLatin1String("https://") + host + u':' + QString::number(port) + routePath;
    if (query.isEmpty())
        return url;
    QStringList entries;
    for (const auto &[key, value] : query)
        entries.append(key + u'=' + value);
    return url + u'?' + entries.join(u'&');
}
