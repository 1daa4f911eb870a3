#pragma once

#include <QString>

// The application's fixed identifier, the same in every copy. A second start sends it to
// the running instance's "show" route, which compares it before bringing its window up.
inline const QString kApplicationIdentifier = QStringLiteral("com.korvel.glintpane");
