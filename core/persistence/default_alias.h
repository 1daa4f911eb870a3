#pragma once

#include <QString>

namespace Glintpane {

// The device name when the computer reports none.
inline const QString kFallbackAlias = QStringLiteral("My Device");

// The device name used when none is given: the computer's name as the operating system
// reports it, or kFallbackAlias when that is empty.
QString defaultAlias();

} // namespace Glintpane
