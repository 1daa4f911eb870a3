#include "capture/platform/platform_services.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include "capture/platform/capture_service_x11.h"
#include "capture/platform/clipboard_service_x11.h"
#else
#error "This platform has no capture and clipboard services yet"
#endif

std::unique_ptr<CaptureService> createCaptureService()
{
    return std::make_unique<CaptureServiceX11>();
}

std::unique_ptr<ClipboardService> createClipboardService()
{
    return std::make_unique<ClipboardServiceX11>();
}
