#include "ui/pages/capture/capture_device_lists.h"

#include "net/pairing/pairing_candidate.h"

#include <algorithm>

namespace Glintpane {

QList<DeviceType> hiddenDeviceTypesOf(qint64 bits)
{
    QList<DeviceType> hidden;
    for (std::size_t position = 0; position < EnumInfo<DeviceType>::names.size(); ++position) {
        if (bits & (qint64(1) << position))
            hidden.append(static_cast<DeviceType>(position));
    }
    return hidden;
}

QList<Device> savedDevicesFirst(QList<Device> devices, const QList<FavoriteDevice> &saved)
{
    qsizetype front = 0;
    for (const FavoriteDevice &entry : saved) {
        const auto found = std::find_if(devices.begin(), devices.end(), [&entry](const Device &device) {
            return device.fingerprint == entry.fingerprint;
        });
        if (found == devices.end())
            continue;
        const qsizetype at = found - devices.begin();
        if (at > front)
            devices.move(at, front);
        ++front;
    }
    return devices;
}

CaptureDeviceLists classifyCaptureDevices(const QList<Device> &found, const QList<FavoriteDevice> &saved,
                                          bool scanning, CaptureListFilter filter)
{
    CaptureDeviceLists model;
    model.hiddenDeviceTypes = hiddenDeviceTypesOf(filter.hideDeviceTypes);
    for (const Device &device : found) {
        // Phones and tablets cannot be captured: not even the hidden section lists them.
        if (device.deviceType == DeviceType::android || device.deviceType == DeviceType::ios)
            continue;
        const std::optional<FavoriteDevice> entry = savedDeviceByFingerprint(saved, device.fingerprint);
        const bool hidden = model.hiddenDeviceTypes.contains(device.deviceType) ||
                            (entry ? entry->hideDevice : filter.hideUnpaired);
        (hidden ? model.hiddenDevices : model.shownDevices).append(device);
    }
    model.shownDevices = savedDevicesFirst(std::move(model.shownDevices), saved);
    model.hiddenDevices = savedDevicesFirst(std::move(model.hiddenDevices), saved);
    model.savedDevices = saved;
    model.scanning = scanning;
    return model;
}

} // namespace Glintpane
