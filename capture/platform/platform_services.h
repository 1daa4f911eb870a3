#pragma once

#include "capture/platform/capture_service.h"
#include "capture/platform/clipboard_service.h"

#include <memory>

// The capture and clipboard services of the platform this build runs on.
std::unique_ptr<CaptureService> createCaptureService();
std::unique_ptr<ClipboardService> createClipboardService();
