#include "app/platform_factory.h"
#include "app/shader_disk_cache.h"
#include "app/startup.h"
#include "app/startup_stage.h"
#include "capture/gallery/image_decoding.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/startup/application_id.h"
#include "core/startup/large_allocation_policy.h"
#include "core/texts/locale_settings.h"
#include "core/texts/text_lookup.h"
#include "net/security/openssl_process_state.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QQuickStyle>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

// Qt aborts when the xcb platform cannot reach a display; say why instead. Windows and
// macOS always have their desktop, and no DISPLAY.
bool hasDisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
#endif
}

// Start-up runs on the event loop; a launch that another instance answered, or one
// whose start-up failed, leaves the loop without showing anything.
QCoro::Task<void> start(QStringList arguments, QStringList startNotes, std::unique_ptr<RunningApp> &running)
{
    try {
        running = co_await preInit(std::move(arguments));
        // Noted before logging was set up.
        for (const QString &note : std::as_const(startNotes))
            Loggers::init().warning(note);
        if (!running) {
            QCoreApplication::exit(EXIT_SUCCESS);
            co_return;
        }
        co_await startHomePage(*running);
    } catch (const InstanceNotAnswering &error) {
        QMessageBox::warning(nullptr, kApplicationName, error.text());
        QCoreApplication::exit(EXIT_FAILURE);
    } catch (const std::exception &error) {
        Loggers::init().warning(QStringLiteral("Start-up failed"), QString::fromUtf8(error.what()));
        QCoreApplication::exit(EXIT_FAILURE);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    keepOpenSslStateUntilExit();
    PlatformFactory::raiseDescriptorLimit();
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Glintpane needs a graphical session: no display was found (DISPLAY is not set).\n");
        return EXIT_FAILURE;
    }
    PlatformFactory::chooseFileDialogs();
    const QStringList startNotes = turnOffShaderDiskCachesWithoutRoom();
    QApplication app(argc, argv);
    returnLargeAllocationsToSystem();
    limitImageDecoding();
    LocaleSettings::instance().watchDeviceLanguages(&app);
    QApplication::setApplicationName(kApplicationName);
    // Names the installed launcher: the desktop's icon and name for the window, and the
    // application that the screenshot portal asks the user about.
    QGuiApplication::setDesktopFileName(kDesktopAppId);
    QApplication::setApplicationVersion(QStringLiteral(GLINTPANE_VERSION));
    // The window hides to the tray; only quitting ends the process.
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    std::unique_ptr<RunningApp> running;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTimer::singleShot(0, &app,
                       [&arguments, &startNotes, &running] { start(arguments, startNotes, running); });
    const int status = app.exec();
    const bool restart = running && running->restartRequested;
    // Everything closed and saved, and the data folder given up, before the next
    // process looks for it.
    running.reset();
    if (!restart)
        return status;
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), restartArguments(arguments))) {
        QMessageBox::information(nullptr, kApplicationName,
                                 currentTranslations().text(QStringLiteral("errors.restartAfterReset")));
    }
    return EXIT_SUCCESS;
}
