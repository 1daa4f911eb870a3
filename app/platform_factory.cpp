#include "app/platform_factory.h"

#include "capture/platform/fake_capture_service.h"
#include "capture/platform/fake_clipboard_service.h"
#include "core/logging/logger.h"
#include "net/dnssd/dns_sd_platform.h"
#include "net/nearby/discovery_slots.h"
#include "net/network_state/network_state_provider.h"

bool PlatformFactory::wantsFake(const char *facility)
{
    const QString variable = QStringLiteral("GLINTPANE_PLATFORM_") + QString::fromLatin1(facility);
    const QString value = qEnvironmentVariable(variable.toLatin1().constData());
    if (value.isEmpty())
        return false;
    if (value == QLatin1String("fake")) {
        Logger(QStringLiteral("Init")).info(variable + QStringLiteral(": using the fake"));
        return true;
    }
    Logger(QStringLiteral("Init"))
        .warning(QStringLiteral("%1 is \"%2\"; only \"fake\" is known, the platform's own is used")
                     .arg(variable, value));
    return false;
}

std::unique_ptr<CaptureService> PlatformFactory::captureService()
{
    if (wantsFake("CAPTURE"))
        return std::make_unique<FakeCaptureService>();
    return nativeCaptureService();
}

std::unique_ptr<ClipboardService> PlatformFactory::clipboardService()
{
    if (wantsFake("CLIPBOARD"))
        return std::make_unique<FakeClipboardService>();
    return nativeClipboardService();
}

QList<Override> PlatformFactory::containerOverrides()
{
    return {
        networkAddressSourceProvider.overrideWith(networkAddressSource()),
        dnsSdPlatformProvider.overrideWith([] { return dnsSdPlatform(); }),
    };
}
