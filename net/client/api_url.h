#pragma once

#include <QList>
#include <QPair>
#include <QString>

using QueryEntries = QList<QPair<QString, QString>>;

// "https://" + host + ":" + port + the route's path ("/korvel/remote/info"), with
// the query entries as key=value joined by "&" in their order. Nothing is escaped:
// every value that peers put there is a hex id or a fixed token.
QString apiUrl(const QString &routePath, const QString &host, int port, const QueryEntries &query = {});
