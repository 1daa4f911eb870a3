#include "ui/pages/capture/capture_device_tile.h"

#include "core/texts/device_type_label.h"
#include "core/transfers/progress_notifier.h"

#include <cmath>

namespace Glintpane {

CaptureCardValues captureTileValues(const Device &device, const std::optional<FavoriteDevice> &saved,
                                    bool windowMode, std::optional<double> progress)
{
    CaptureCardValues values;
    values.paired = saved && saved->pairId.has_value();
    const QString name = saved ? saved->editedAlias.value_or(saved->alias) : device.alias;
    values.name = values.paired ? name : name + QStringLiteral(" *");
    if (!windowMode && saved && device.monitorCount.value_or(0) >= 2)
        values.monitor = saved->monitor.value_or(0);
    values.modelText = device.deviceModel.value_or(deviceTypeLabel(device.deviceType));
    values.info = device.ip;
    values.progress = progress;
    return values;
}

qint64 nextMonitor(qint64 monitor, qint64 monitorCount)
{
    return monitor >= monitorCount - 1 ? 0 : monitor + 1;
}

std::optional<qint64> checkedThisDeviceMonitor(std::optional<qint64> chosen,
                                               std::optional<qint64> monitorCount)
{
    if (monitorCount.value_or(0) < 2)
        return std::nullopt;
    if (!chosen || *chosen >= *monitorCount || *chosen < 0)
        return 0;
    return chosen;
}

std::optional<double> transferProgressFrom(const QString &ip,
                                           const std::optional<ReceiveSessionState> &session,
                                           const ProgressNotifier &progress)
{
    if (!session || session->sender.ip != ip)
        return std::nullopt;
    qint64 total = 0;
    qint64 done = 0;
    for (const ReceivingFile &file : session->files) {
        if (file.status != FileStatus::skipped)
            total += file.file.size;
        const double fraction =
            progress.progress(SessionId(session->sessionId), FileId(file.file.id)).value_or(0.0);
        done += std::llround(fraction * double(file.file.size));
    }
    return total == 0 ? 0.0 : double(done) / double(total);
}

} // namespace Glintpane
