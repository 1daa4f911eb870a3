#pragma once

#include "core/records/capture_target.h"
#include "core/records/device.h"
#include "core/records/device_type.h"
#include "core/records/favorite_device.h"

#include <QList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Glintpane {

// What the capture page lists: the found devices it shows and those it hides (its
// collapsible section), both with the saved devices first in the user's order, and the
// two operations a device tile calls. Rebuilt whole when its inputs change.
struct CaptureDeviceLists
{
    using CaptureDevice = std::function<QCoro::Task<void>(CaptureTarget)>;
    using StoreMonitor = std::function<QCoro::Task<void>(FavoriteDevice, qint64 monitor)>;

    QList<Device> shownDevices;
    QList<Device> hiddenDevices;
    // As the favourites hold them, in stored order.
    QList<FavoriteDevice> savedDevices;
    bool scanning = false;
    // In declaration order; the type filter toggles entries of this list before storing it.
    QList<DeviceType> hiddenDeviceTypes;
    CaptureDevice captureDevice;
    StoreMonitor storeMonitor;

    // The operations are the same for every model: only the listed values count.
    bool operator==(const CaptureDeviceLists &other) const
    {
        return shownDevices == other.shownDevices && hiddenDevices == other.hiddenDevices &&
               savedDevices == other.savedDevices && scanning == other.scanning &&
               hiddenDeviceTypes == other.hiddenDeviceTypes;
    }
};

// The settings the list depends on.
struct CaptureListFilter
{
    bool hideUnpaired = false;
    // Bit n hides the DeviceType of index n.
    qint64 hideDeviceTypes = 0;

    bool operator==(const CaptureListFilter &) const = default;
};

// The types that the bit set hides, in declaration order; bits above the last type are
// ignored.
QList<DeviceType> hiddenDeviceTypesOf(qint64 bits);

// Sorts the found devices (in the nearby list's order) into shown and hidden; phones
// and tablets go nowhere. Leaves the operations empty.
CaptureDeviceLists classifyCaptureDevices(const QList<Device> &found, const QList<FavoriteDevice> &saved,
                                          bool scanning, CaptureListFilter filter);

// Moves the devices that have a saved entry to the front, in the saved order; the
// others keep their order behind them.
QList<Device> savedDevicesFirst(QList<Device> devices, const QList<FavoriteDevice> &saved);

} // namespace Glintpane
