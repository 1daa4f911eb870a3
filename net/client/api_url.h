#pragma once

#include "core/records/api_route.h"

#include <QList>
#include <QPair>
#include <QString>

namespace Glintpane {

struct Device;

using QueryEntries = QList<QPair<QString, QString>>;

// "https://" + host + ":" + port + the route's path ("/korvel/remote/info").
QString apiUrl(ApiRoute route, const QString &host, int port);

// The same for a device's address and port, with the query entries as key=value
// joined by "&" in their order. Nothing is escaped: every value peers put there is a
// hex id.
QString deviceApiUrl(ApiRoute route, const Device &device, const QueryEntries &query = {});

} // namespace Glintpane
