#include "capture/transfer/upload_limits.h"

#include "core/records/device.h"

#include <algorithm>

namespace Glintpane {

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 LargeFileBytes = 64 * MiB;

} // namespace

UploadLimits uploadLimits(const Device &target, bool senderIsDesktop)
{
    const bool mobileTarget =
        target.deviceType == DeviceType::android || target.deviceType == DeviceType::ios;
    if (senderIsDesktop && !mobileTarget)
        return {4, true};
    return {3, false};
}

int uploadParallelism(const UploadLimits &limits, const QList<qint64> &declaredSizes)
{
    const int files = int(declaredSizes.size());
    if (files <= 1)
        return files;
    const bool hasLarge = std::any_of(declaredSizes.begin(), declaredSizes.end(),
                                      [](qint64 size) { return size >= LargeFileBytes; });
    if (hasLarge && !limits.allowLarge)
        return std::min(files, 2);
    return std::min(limits.count, files);
}

qint64 uploadChunkSize(qint64 declaredSize, bool allowLarge)
{
    if (declaredSize < 1 * MiB)
        return allowLarge ? 512 * KiB : 128 * KiB;
    if (declaredSize < 10 * MiB)
        return allowLarge ? 1 * MiB : 256 * KiB;
    if (declaredSize < 20 * MiB)
        return allowLarge ? 1 * MiB : 512 * KiB;
    return allowLarge ? 1536 * KiB : 512 * KiB;
}

} // namespace Glintpane
