#pragma once

#include "core/logging/logger.h"

#include <QLoggingCategory>

// The application's loggers: each name is that of its Qt logging category (what
// QT_LOGGING_RULES and -v reach: "Server.debug=true") and has an accessor that call
// sites use (`Loggers::server().info(...)`). A new logger is a row here; until the
// filter rules say otherwise, only information and warnings pass.
#define GLINTPANE_LOGGERS(X)                                                                                 \
    X(AutoStartHelper, autoStartHelper)                                                                      \
    X(Capture, capture)                                                                                      \
    X(CapturePage, capturePage)                                                                              \
    X(CaptureService, captureService)                                                                        \
    X(ClipboardService, clipboardService)                                                                    \
    X(CmdHelper, cmdHelper)                                                                                  \
    X(ColorPage, colorPage)                                                                                  \
    X(DevicesPage, devicesPage)                                                                              \
    X(FileSaver, fileSaver)                                                                                  \
    X(Gallery, gallery)                                                                                      \
    X(GalleryPage, galleryPage)                                                                              \
    X(HomePage, homePage)                                                                                    \
    X(ImageViewer, imageViewer)                                                                              \
    X(Init, init)                                                                                            \
    X(LanguageDialog, languageDialog)                                                                        \
    X(LocaleSettings, localeSettings)                                                                        \
    X(Mdns, mdns)                                                                                            \
    X(Multicast, multicast)                                                                                  \
    X(NearbyDevices, nearbyDevices)                                                                          \
    X(Network, network)                                                                                      \
    X(NetworkInfo, networkInfo)                                                                              \
    X(Server, server)                                                                                        \
    X(SettingsPage, settingsPage)                                                                            \
    X(SettingsStore, settingsStore)                                                                          \
    X(SleepWatcher, sleepWatcher)                                                                            \
    X(Translations, translations)                                                                            \
    X(TrayHelper, trayHelper)                                                                                \
    X(UserInterfaceServices, userInterfaceServices)                                                          \
    X(WelcomePage, welcomePage)                                                                              \
    X(WindowWatcher, windowWatcher)

#define GLINTPANE_DECLARE_LOGGER(name, accessor)                                                             \
    Q_DECLARE_LOGGING_CATEGORY(lc##name)                                                                     \
    namespace Loggers {                                                                                      \
    const Logger &accessor();                                                                                \
    }

namespace Glintpane {

GLINTPANE_LOGGERS(GLINTPANE_DECLARE_LOGGER)
#undef GLINTPANE_DECLARE_LOGGER

} // namespace Glintpane
