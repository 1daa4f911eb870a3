#pragma once

#include "core/state/view_slot.h"
#include "ui/pages/capture/capture_device_lists.h"

// The capture page's list, from the nearby devices, the saved devices and the two
// settings that filter it; no other setting rebuilds it.
extern const ViewSlot<CaptureDeviceLists> capturePageProvider;
