// The whole application, composed and started exactly as the program starts itself
// (preInit, then startHomePage, in a QApplication with the Material style), in a host
// of its own with an Xvfb of its own (1280x800, started here, inside the host) and its
// files in --data (a temporary folder when not given). Without --identity it makes its
// settings store at its first start; with it, it starts unpaired, past the welcome
// pages, under that test identity on --port. Its window, pairing page and tray menu are
// driven through their real objects. With --screen-reader its display has the desktop's
// accessibility stack and Orca reading it (ScreenReaderSession, its files in the data
// folder), the window is brought to the front as a desktop does, and keys go through
// the X server.
//
//   app_peer [--data DIR] [--identity server|client [--port P]] [--screen-reader]
//
// Commands in: "click <objectName>", "wait <objectName>", "shot <path>" (the window, as
// in support/peer_view_commands.h), "approve" (approves the pairing page on show through
// its view model), "quit" (opens the tray menu and clicks its Quit entry, as a user
// does), "key <keys>" (presses the keys, xdotool's names, through the X server),
// "focus" (answered "FOCUS <role>|<name>|<states>", or "FOCUS none": the control the
// accessibility tree says the keyboard is on), "import <folder>" (the folder's files
// imported into the Gallery, as a drop of them does), "ping".
// Lines out: "PID <process id>" at once, "READY <port> <fingerprint> <width>x<height>"
// (the server's port, 0 when it did not start, and the screen), "SPEECH-LOG <path>"
// (Orca's debug file, with --screen-reader), "WINDOW shown|hidden", "PAIRING <name>"
// when a pairing page shows, "PAIRED <ip>" when a saved device at that address gets a
// pairing, "GALLERY <path> <width>x<height>" for each item that joins the Gallery,
// "IMPORTED <n>" when an import has added its n items, "ADDRESSES <a,b,...>" at each
// change of this device's addresses (as the network info page and the own-device
// description show them), "LOG <network-log line>", "DONE <command>", "FAILED <error>",
// and "EXIT <status>" once the application has gone.

#include "app/running_app.h"
#include "app/startup.h"
#include "app/startup_stage.h"
#include "capture/gallery/add_files_to_gallery_action.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/logging/start_logged.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/persistence/settings_migration.h"
#include "core/startup/application_id.h"
#include "net/favorites/favorites_notifier.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_notifier.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/peer_view_commands.h"
#include "support/screen_reader_session.h"
#include "support/shown_pairing_page.h"
#include "support/test_identity.h"
#include "ui/pages/pairing_request/pairing_request_model.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>
#include <set>
#include <stdexcept>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

// Says "PAIRING <name>" for each pairing page that shows.
void watchPairingPages(QQuickWindow &window)
{
    auto *timer = new QTimer(&window);
    auto seen = std::make_shared<QPointer<PairingRequestModel>>();
    QObject::connect(timer, &QTimer::timeout, &window, [&window, seen] {
        PairingRequestModel *shown = shownPairingPage(window);
        if (shown && shown != seen->data()) {
            *seen = shown;
            say(QStringLiteral("PAIRING ") + shown->name());
        }
    });
    timer->start(50);
}

// Says "PAIRED <ip>" for each address that a saved device with a pairing has, once.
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

// Says "ADDRESSES <a,b,...>" at each change of this device's local addresses.
void sayAddresses(Container &container)
{
    auto &network = container.notifier(networkStateProvider);
    container.listen(networkStateProvider, &network, [&container] {
        say(QStringLiteral("ADDRESSES ") + container.read(networkStateProvider).localIps.join(u','));
    });
}

// The keys pressed through the X server, as a keyboard presses them.
void pressKeys(const QString &keys)
{
    QStringList arguments{"key", "--delay", "60"};
    arguments += keys.split(u' ', Qt::SkipEmptyParts);
    if (QProcess::execute(QStringLiteral("xdotool"), arguments) != 0)
        throw std::runtime_error("xdotool failed");
}

// The window in front with the keyboard, as a desktop brings up a started application:
// a screen reader reads only the active window.
void bringToFront(QQuickWindow &window)
{
    window.requestActivate();
    if (!QTest::qWaitForWindowActive(&window))
        throw std::runtime_error("the window did not become active");
}

QCoro::Task<void> start(std::unique_ptr<RunningApp> &running, const ScreenReaderSession *screenReader)
{
    running = co_await preInit({});
    if (!running)
        throw std::runtime_error("another instance answered");
    RunningApp &app = *running;
    auto *window = qobject_cast<QQuickWindow *>(app.window);
    sayNetworkLog(*app.container, window);
    sayPairings(*app.container);
    sayAddresses(*app.container);
    sayGalleryItems(*app.container);
    watchPairingPages(*window);
    co_await startHomePage(app);
    const std::optional<ServerState> server = app.container->read(serverProvider);
    const QSize screen = window->screen()->size();
    say(QStringLiteral("WINDOW %1").arg(window->isVisible() ? "shown" : "hidden"));
    say(QStringLiteral("READY %1 %2 %3x%4")
            .arg(server ? server->port : 0)
            .arg(app.persistence->getSecurityContext().certificateHash)
            .arg(screen.width())
            .arg(screen.height()));
    if (screenReader) {
        bringToFront(*window);
        say(QStringLiteral("SPEECH-LOG ") + screenReader->speechLogPath());
    }
}

void approve(QQuickWindow &window)
{
    PairingRequestModel *page = shownPairingPage(window);
    if (!page)
        throw std::runtime_error("no pairing page on show");
    page->approve();
}

// The tray's menu, opened where a click on the icon opens it, and its Quit entry clicked.
void quitFromTray()
{
    const QString quit = QStringLiteral("Quit");
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (!menu)
            continue;
        for (QAction *action : menu->actions()) {
            if (action->text() != quit)
                continue;
            menu->popup(QPoint(40, 40));
            if (!QTest::qWaitForWindowExposed(menu))
                throw std::runtime_error("the tray menu did not open");
            const QPointer<QMenu> shown(menu);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            // The platform's tray code may still use the menu when its signal returns.
            if (!shown)
                throw std::runtime_error("the tray menu was deleted inside its own signal");
            return;
        }
    }
    throw std::runtime_error("no tray menu with a Quit entry");
}

// The files of the folder, by name, imported as a drop of them is.
QCoro::Task<void> importFolder(Container *container, QString folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths.append(QDir(folder).filePath(name));
    auto added = std::make_shared<QList<GalleryItem>>();
    AddFilesToGalleryAction import{container->notifier(galleryProvider).galleryDirectory(), paths, false,
                                   added};
    co_await container->dispatchGlobal(std::move(import));
    say(QStringLiteral("IMPORTED %1").arg(added->size()));
}

// Runs a command; a failure is said, not thrown.
void run(const QString &command, const std::function<void()> &action)
{
    try {
        action();
        say(QStringLiteral("DONE ") + command);
    } catch (const std::exception &error) {
        say(QStringLiteral("FAILED ") + QString::fromUtf8(error.what()));
    }
}

// The settings the application finds with --identity: that test identity, the port,
// past the welcome pages.
void writeStartingSettings(const TestIdentity &identity, qint64 port)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    auto persistence = peerPersistence(folder, identity, port);
    persistence->writeInt(SettingsKeys::version, currentSettingsVersion);
    persistence->writeBool(SettingsKeys::welcomeCompleted, true);
}

int runInstance(int argc, char **argv, const ScreenReaderSession *screenReader)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"data", "The folder of the instance's files.", "dir"});
    parser.addOption({"identity", "Start past welcome under the server or client test identity.", "name"});
    parser.addOption({"port", "HTTPS port with --identity.", "port", "41283"});
    parser.addOption({"screen-reader", "Orca reads the display."});
    parser.process(app);
    QApplication::setApplicationName(kApplicationName);
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    if (parser.isSet("identity"))
        writeStartingSettings(TestIdentity::named(parser.value("identity")),
                              parser.value("port").toLongLong());

    say(QStringLiteral("PID %1").arg(QCoreApplication::applicationPid()));
    std::unique_ptr<RunningApp> running;
    step(start(running, screenReader), {});
    StdinCommands commands([&running](const QString &command) {
        auto *window = running ? qobject_cast<QQuickWindow *>(running->window) : nullptr;
        if (!window) {
            say(QStringLiteral("FAILED not started"));
        } else if (const std::optional<bool> done = runViewCommand(window, command)) {
            say((*done ? QStringLiteral("DONE ") : QStringLiteral("FAILED ")) + command);
        } else if (command == QLatin1String("approve")) {
            run(command, [window] { approve(*window); });
        } else if (command == QLatin1String("quit")) {
            run(command, [] { quitFromTray(); });
        } else if (command.startsWith(QLatin1String("key "))) {
            run(command, [&command] { pressKeys(command.mid(4)); });
        } else if (command == QLatin1String("focus")) {
            ScreenReaderSession::readFocus(window, kApplicationName, [](std::optional<QString> node) {
                say(QStringLiteral("FOCUS ") + node.value_or(QStringLiteral("none")));
            });
        } else if (command.startsWith(QLatin1String("import "))) {
            startLogged(importFolder(running->container.get(), command.mid(7)), Logger("AppPeer"),
                        QStringLiteral("The import failed"));
        } else {
            say(QStringLiteral("FAILED unknown command: ") + command);
        }
    });
    const int status = app.exec();
    running.reset();
    return status;
}

// Every file of the instance lives in one folder: HOME and the XDG folders point there.
void useDataFolder(const QByteArray &dir)
{
    qputenv("HOME", dir);
    qputenv("XDG_DATA_HOME", dir + "/data");
    qputenv("XDG_CONFIG_HOME", dir + "/config");
    qputenv("XDG_CACHE_HOME", dir + "/cache");
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temporary;
    QByteArray data = temporary.path().toUtf8();
    bool screenReader = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--data") == 0 && i + 1 < argc)
            data = argv[i + 1];
        screenReader = screenReader || qstrcmp(argv[i], "--screen-reader") == 0;
    }
    useDataFolder(data);
    return runOnPrivateDisplay(QStringLiteral("1280x800x24"), [argc, argv, screenReader, data] {
        // Before the application: it finds the accessibility bus as it starts.
        std::optional<ScreenReaderSession> session;
        if (screenReader) {
            session.emplace(QString::fromUtf8(data) + QStringLiteral("/screen-reader"));
            if (!session->start(true)) {
                say(QStringLiteral("FAILED no screen reader: ") + session->error());
                return 1;
            }
        }
        const int status = runInstance(argc, argv, session ? &*session : nullptr);
        say(QStringLiteral("EXIT %1").arg(status));
        return status;
    });
}
