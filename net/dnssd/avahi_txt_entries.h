#pragma once

#include <QMap>
#include <QString>

#include <avahi-common/strlst.h>

namespace Glintpane {

// The TXT strings of a resolved service as key and value: "key=value", or "key" alone
// with an empty value. Strings that avahi cannot split are skipped; when a key repeats,
// the last string wins.
QMap<QString, QString> txtEntries(AvahiStringList *txt);

} // namespace Glintpane
