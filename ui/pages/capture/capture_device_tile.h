#pragma once

#include "core/records/device.h"
#include "core/records/favorite_device.h"
#include "core/records/receive_session_state.h"

#include <QString>

#include <optional>

namespace Glintpane {

class ProgressNotifier;

// What one device card of the capture page shows, worked out from the found device and
// its saved entry.
struct CaptureCardValues
{
    // With " *" when not paired.
    QString name;
    bool paired = false;
    // The chosen monitor (0-based); none hides the monitor chip.
    std::optional<qint64> monitor;
    // The device model, else the translated name of its type.
    QString modelText;
    // Its address; this computer's card shows its name here.
    QString info;
    // The fraction of a transfer from the device that is running; none without one.
    std::optional<double> progress;

    bool operator==(const CaptureCardValues &) const = default;
};

// A found peer: named as saved (the edited name first), paired when its saved entry has
// a pairing, and offered its saved monitor (0 when none) only in Screen mode, when it is
// saved and has two monitors or more.
CaptureCardValues captureTileValues(const Device &device, const std::optional<FavoriteDevice> &saved,
                                    bool windowMode, std::optional<double> progress);

// The monitor after `monitor` for a device with `monitorCount` monitors, back to the
// first after the last.
qint64 nextMonitor(qint64 monitor, qint64 monitorCount);

// This computer's monitor choice checked against its monitors: none with fewer than two,
// else the first when none was chosen or the chosen one is gone.
std::optional<qint64> checkedThisDeviceMonitor(std::optional<qint64> chosen,
                                               std::optional<qint64> monitorCount);

// The fraction done of the running transfer from `ip`: the bytes recorded for its files
// over the size of the files that are not skipped (0 when that is 0); none when no
// transfer from there runs.
std::optional<double> transferProgressFrom(const QString &ip,
                                           const std::optional<ReceiveSessionState> &session,
                                           const ProgressNotifier &progress);

} // namespace Glintpane
