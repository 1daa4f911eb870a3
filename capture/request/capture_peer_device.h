#pragma once

#include "core/records/device.h"
#include "core/records/favorite_device.h"

#include <QCoroTask>

#include <optional>

class Container;

// A device tile of the capture page was tapped: asks the device for a capture in the
// mode of the settings with the tile's monitor (none in Window mode, or when no monitor
// applies), then remembers that monitor for the saved device, so a Window capture
// clears a remembered monitor.
QCoro::Task<void> capturePeerDevice(Container &container, Device device, std::optional<qint64> monitor);

// A saved device's monitor chip chose another monitor.
QCoro::Task<void> storeDeviceMonitor(Container &container, FavoriteDevice saved,
                                     std::optional<qint64> monitor);
