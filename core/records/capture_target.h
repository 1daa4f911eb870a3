#pragma once

#include "core/records/capture_mode.h"
#include "core/records/device.h"

#include <QMetaType>

#include <optional>

namespace Glintpane {

// One capture as the user asked for it, from the tap on a card to the grab: whom (a
// found peer, asked over the network, or this computer), a monitor or the active
// window, and whether the pointer is drawn in. A peer's request carries the same values
// ("captureMode", "monitor", "includeCursor"), and the captured computer grabs the target
// it reads from there.
struct CaptureTarget
{
    // The peer to ask; none for this computer.
    std::optional<Device> device;
    CaptureMode mode = CaptureMode::screen;
    // The chosen monitor (0 the first) in Screen mode; none when the card offered no
    // choice, and always none in Window mode.
    std::optional<qint64> monitor;
    bool includeCursor = false;

    // The monitor a grab of this target takes: the chosen one, else the first; none in
    // Window mode.
    std::optional<qint64> grabbedMonitor() const
    {
        if (mode == CaptureMode::window)
            return std::nullopt;
        return monitor.value_or(0);
    }

    bool operator==(const CaptureTarget &) const = default;
};

} // namespace Glintpane

// Views hold a card's target and hand it back.
Q_DECLARE_METATYPE(Glintpane::CaptureTarget)
