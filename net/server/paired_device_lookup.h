#pragma once

#include "core/records/device.h"
#include "core/records/favorite_device.h"

#include <QList>
#include <QString>

#include <optional>

namespace Glintpane {

class Container;

class HttpRequest;

// The first saved device whose own id is the pairing id a request carries.
std::optional<FavoriteDevice> favoriteByPairId(const QList<FavoriteDevice> &favorites, const QString &pairId);

// The saved device a request with this pairing id comes from: the one favoriteByPairId
// finds, when it is paired (its pairId is set) and the client presented that device's
// certificate. A pairing id alone proves nothing, since it travels with every request.
std::optional<FavoriteDevice> pairedSender(Container &container, const HttpRequest &request,
                                           const QString &pairId);

// Fingerprints are hex texts; their case carries no meaning. Empty never matches.
bool sameFingerprint(const QString &a, const QString &b);

// The sender of a request as a Device: the saved device at the address the request came
// from (its monitor count is unknown).
Device deviceFromFavorite(const FavoriteDevice &favorite, const QString &ip);

} // namespace Glintpane
