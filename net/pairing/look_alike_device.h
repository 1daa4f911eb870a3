#pragma once

#include "core/records/favorite_device.h"

#include <QList>
#include <QString>

#include <optional>

namespace Glintpane {

// The saved device that a device named `name` would be taken for: the first other one
// (its fingerprint differs from `fingerprint`) whose name, or the name the user gave it,
// reads the same (nameAsRead). A stranger that calls itself after a paired device is
// shown beside that device's name, so that a person can tell them apart. Nothing for
// a name that reads as nothing.
std::optional<FavoriteDevice> lookAlikeSavedDevice(const QList<FavoriteDevice> &saved, const QString &name,
                                                   const QString &fingerprint);

} // namespace Glintpane
