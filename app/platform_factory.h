#pragma once

#include "core/state/slot_base.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace Glintpane {

class AutostartService;
class CaptureService;
class ClipboardService;
class DnsSdPlatform;
class FirewallService;
class NetworkAddressSource;
class SleepWatcher;
class TrayService;
class WindowFrameBrightness;

// The one place that picks each platform facility's implementation for this build
// (platform_factory_<platform>.cpp). For manual runs an environment variable
// GLINTPANE_PLATFORM_<FACILITY>=fake takes the fake instead, where one is offered:
// CAPTURE and CLIPBOARD. On Linux the session picks the capture (the desktop portal in
// a Wayland session, X11 otherwise); GLINTPANE_PLATFORM_CAPTURE=x11 or =portal picks it
// instead.
class PlatformFactory
{
public:
    static std::unique_ptr<CaptureService> captureService();
    static std::unique_ptr<ClipboardService> clipboardService();
    static std::unique_ptr<TrayService> trayService();
    // The entry is named after QGuiApplication::desktopFileName() (else the application
    // name) and starts QCoreApplication::applicationFilePath().
    static std::unique_ptr<AutostartService> autostartService();
    static std::unique_ptr<SleepWatcher> sleepWatcher();
    // The firewall rules; none where the platform has no rules to write.
    static std::unique_ptr<FirewallService> firewallService();
    static std::unique_ptr<WindowFrameBrightness> windowFrameBrightness();
    static std::shared_ptr<NetworkAddressSource> networkAddressSource();
    static std::unique_ptr<DnsSdPlatform> dnsSdPlatform();

    // The monitors that this device offers for capture now, numbered as the capture
    // numbers them.
    static int monitorCount();
    // Calls `changed` on the event loop whenever those monitors may have changed in a
    // way that Qt's screens do not report (on X11: RandR monitors defined at run time).
    // The watch lasts as long as the object given back; none where Qt reports everything
    // or nothing can be watched (logged).
    static std::unique_ptr<QObject> watchMonitorChanges(std::function<void()> changed);

    // The container's platform slots: the address source and the DNS-SD service.
    static QList<Override> containerOverrides();

    // Whether GLINTPANE_PLATFORM_<facility> asks for the fake; another value than
    // "fake" is logged and ignored.
    static bool wantsFake(const char *facility);
    // What GLINTPANE_PLATFORM_<facility> names of `known` (logged), else empty; another
    // value is logged and ignored.
    static QString platformChoice(const char *facility, const QStringList &known);

    // Before the application object: save and open dialogs go through the desktop's own
    // file chooser (on Linux the XDG desktop portal's, in a desktop session) unless the
    // environment picks a platform theme itself; without one Qt's own dialog shows.
    static void chooseFileDialogs();
    // Raises the process's soft limit of open descriptors as far as the hard limit
    // allows (a desktop session often starts programs at 1024), so that many peers'
    // connections and the Gallery's files fit. Before anything opens many.
    static void raiseDescriptorLimit();

    // Whether this is a Wayland session, where X11 sees only its own clients' windows:
    // XDG_SESSION_TYPE says so, or without a session type a Wayland display is there and
    // no X11 server that is not Xwayland.
    static bool isWaylandSession();

private:
    // This platform's own implementations, one file per platform. choice: one of
    // nativeCaptureChoices() that the environment names, else empty (the platform decides).
    static QStringList nativeCaptureChoices();
    static std::unique_ptr<CaptureService> nativeCaptureService(const QString &choice);
    static std::unique_ptr<ClipboardService> nativeClipboardService();
};

} // namespace Glintpane
