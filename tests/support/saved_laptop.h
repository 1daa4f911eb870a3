#pragma once

#include "core/records/favorite_device.h"

#include <QString>

#include <optional>

using namespace Glintpane;

// A saved Windows laptop at 192.168.1.20:41283, as the route tests store their peers.
inline FavoriteDevice savedLaptop(const QString &id, const QString &fingerprint,
                                  std::optional<QString> pairId, bool allowCapture = true)
{
    return FavoriteDevice{.id = id,
                          .fingerprint = fingerprint,
                          .ip = QStringLiteral("192.168.1.20"),
                          .port = 41283,
                          .alias = QStringLiteral("Laptop"),
                          .deviceType = DeviceType::windows,
                          .pairId = std::move(pairId),
                          .allowCapture = allowCapture};
}
