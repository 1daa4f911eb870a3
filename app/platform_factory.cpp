#include "app/platform_factory.h"

#include "capture/platform/fake_capture_service.h"
#include "capture/platform/fake_clipboard_service.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/dnssd/dns_sd_platform.h"
#include "net/nearby/discovery_slots.h"
#include "net/network_state/network_state_notifier.h"

namespace Glintpane {

namespace {

const QString kFake = QStringLiteral("fake");

} // namespace

QString PlatformFactory::platformChoice(const char *facility, const QStringList &known)
{
    const QString variable = QStringLiteral("GLINTPANE_PLATFORM_") + QString::fromLatin1(facility);
    const QString value = qEnvironmentVariable(variable.toLatin1().constData());
    if (value.isEmpty())
        return {};
    if (known.contains(value)) {
        Loggers::init().info(variable + (value == kFake ? QStringLiteral(": using the fake")
                                                        : QStringLiteral(": using ") + value));
        return value;
    }
    QStringList quoted;
    for (const QString &name : known)
        quoted.append(u'"' + name + u'"');
    const QString names =
        quoted.size() == 1
            ? QStringLiteral("only %1 is known").arg(quoted.first())
            : QStringLiteral("known are %1 and %2")
                  .arg(quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")), quoted.last());
    Loggers::init().warning(
        QStringLiteral("%1 is \"%2\"; %3, the platform's own is used").arg(variable, value, names));
    return {};
}

bool PlatformFactory::wantsFake(const char *facility)
{
    return platformChoice(facility, {kFake}) == kFake;
}

std::unique_ptr<CaptureService> PlatformFactory::captureService()
{
    const QString choice = platformChoice("CAPTURE", QStringList{kFake} + nativeCaptureChoices());
    if (choice == kFake)
        return std::make_unique<FakeCaptureService>();
    return nativeCaptureService(choice);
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

} // namespace Glintpane
