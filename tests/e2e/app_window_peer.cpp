// The whole application, started as its main() starts it, in a host of its own with
// its own Xvfb and settings, for the tests that drive it through its window. It starts
// unpaired, past the welcome pages, under the test identity given.
//
//   app_window_peer --identity server|client --port P
//
// Commands in: "click <objectName>" (a mouse click on the shown item of that name;
// "FAILED" when there is none), "wait <objectName>" (until such an item is shown, at
// most 60 s), "shot <path>" (saves a picture of the window), "ping".
// Lines out: "READY <port> <width>x<height>" (the screen), "PAIRED <ip>" when a saved
// device at that address gets a pairing, "GALLERY <path> <width>x<height>" for each
// item that joins the Gallery, "LOG <network-log line>", "DONE <command>",
// "FAILED <error>".

#include "app/running_app.h"
#include "app/startup.h"
#include "app/startup_stage.h"
#include "capture/gallery/gallery_provider.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/persistence/settings_migration.h"
#include "core/startup/application_id.h"
#include "net/favorites/favorites_provider.h"
#include "net/server/server_provider.h"
#include "support/main_view_window.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/private_xvfb.h"
#include "support/test_identity.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <set>

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

// Prints each address that a saved device with a pairing has, once.
void sayPairings(Container &container)
{
    auto known = std::make_shared<std::set<QString>>();
    auto &favorites = container.notifier(favoritesProvider);
    container.listen(favoritesProvider, &favorites, [&container, known] {
        for (const FavoriteDevice &device : container.read(favoritesProvider)) {
            if (device.pairId && known->insert(device.ip).second)
                say(QStringLiteral("PAIRED ") + device.ip);
        }
    });
}

QCoro::Task<void> start(QStringList arguments, std::unique_ptr<RunningApp> *running)
{
    *running = co_await preInit(std::move(arguments));
    if (!*running)
        throw std::runtime_error("another instance answered");
    RunningApp &app = **running;
    sayPairings(*app.container);
    sayGalleryItems(*app.container);
    sayNetworkLog(*app.container, &app.container->notifier(galleryProvider));
    co_await startHomePage(app);
    const std::optional<ServerState> server = app.container->read(serverProvider);
    const QSize screen = app.window->screen()->size();
    say(QStringLiteral("WINDOW %1").arg(app.window->isVisible() ? "shown" : "hidden"));
    say(QStringLiteral("READY %1 %2x%3")
            .arg(server ? server->port : 0)
            .arg(screen.width())
            .arg(screen.height()));
}

bool waitShown(QQuickWindow *window, const QString &name)
{
    return QTest::qWaitFor([&] { return isShown(findViewItem(window, name)); }, 60000);
}

} // namespace

static int runInstance(int argc, char **argv, const QString &dataHome)
{
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationName);
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QCommandLineParser parser;
    parser.addOption({"identity", "server or client test identity.", "name", "server"});
    parser.addOption({"port", "HTTPS port.", "port", "41283"});
    parser.process(app);
    const TestIdentity &identity =
        parser.value("identity") == QLatin1String("client") ? TestIdentity::client() : TestIdentity::server();

    // The settings the application finds: the test identity, the port, past welcome.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    {
        auto persistence = peerPersistence(folder, identity, parser.value("port").toLongLong());
        persistence->writeInt(SettingsKeys::version, currentSettingsVersion);
        persistence->writeBool(SettingsKeys::welcomeCompleted, true);
    }

    std::unique_ptr<RunningApp> running;
    step(start({}, &running), {});
    StdinCommands commands([&running](const QString &command) {
        const QString verb = command.section(u' ', 0, 0);
        const QString name = command.section(u' ', 1, 1);
        QQuickWindow *window = running ? qobject_cast<QQuickWindow *>(running->window) : nullptr;
        if (!window) {
            say(QStringLiteral("FAILED not started"));
        } else if (verb == QLatin1String("click")) {
            say(clickViewItem(window, name) ? QStringLiteral("DONE ") + command
                                            : QStringLiteral("FAILED no ") + name);
        } else if (verb == QLatin1String("wait")) {
            say(waitShown(window, name) ? QStringLiteral("DONE ") + command
                                        : QStringLiteral("FAILED not shown: ") + name);
        } else if (verb == QLatin1String("shot")) {
            // A picture of the window, for a person to look at.
            say(window->grabWindow().save(name) ? QStringLiteral("DONE ") + command
                                                : QStringLiteral("FAILED shot ") + name);
        } else {
            say(QStringLiteral("FAILED unknown command: ") + command);
        }
    });
    const int status = app.exec();
    running.reset();
    return status;
}

int main(int argc, char **argv)
{
    QProcess xvfb;
    if (!startPrivateXvfb(xvfb, QStringLiteral("1024x768x24"))) {
        say(QStringLiteral("FAILED no display: ") + QString::fromUtf8(xvfb.readAllStandardError()));
        return 1;
    }
    QTemporaryDir dataHome;
    const int status = runInstance(argc, argv, dataHome.path());
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return status;
}
