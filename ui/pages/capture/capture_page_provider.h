#pragma once

#include "core/state/view_slot.h"
#include "ui/pages/capture/capture_device_lists.h"

namespace Glintpane {

// The capture page's list, from the nearby devices, the saved devices and the two
// settings that filter it; no other setting rebuilds it.
extern const ViewSlot<CaptureDeviceLists> capturePageProvider;

// The settings the capture page shows besides its list: this computer's name on its
// card and the two quick options; no other setting reaches the page.
struct CapturePageSettings
{
    QString deviceName;
    bool includeCursor = false;
    bool previewCaptures = false;

    bool operator==(const CapturePageSettings &) const = default;
};

extern const ViewSlot<CapturePageSettings> capturePageSettingsProvider;

} // namespace Glintpane
