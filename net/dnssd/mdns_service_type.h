#pragma once

#include <QString>

namespace Glintpane {

// The one DNS-SD type that Glintpane advertises and browses (its label has 15
// characters, the most DNS-SD allows).
inline const QString kMdnsServiceType = QStringLiteral("_korvel-glintpan._tcp");

} // namespace Glintpane
