// A whole instance with the application's real window, composed as the application
// composes it (peerPlatformOverrides, buildServerHooks, startPeerServices, the view
// feeds and the pairing page's operations): a settings store of its own, a test
// identity, the HTTPS server with every peer route, discovery by UDP multicast (unless
// --no-discovery), and an Xvfb of its own on which the window is driven like a user
// would, by the objectNames of its controls.
//
//   window_peer --identity server|client --port P [--no-discovery]
//
// Commands in: "tab <index>", "click <objectName>", "wait <objectName>", "gone <objectName>", "shot
// <path>" (the window, as in support/peer_view_commands.h), "type <text>" (keys into the focused control),
// "select-all" (its text), "text <objectName>", "accessible <objectName>" (its name in the accessibility
// tree), "save <alias>" (a paired saved device of that name, at 10.82.0.9 with an identity of its own),
// "saved", "capture <ip> <port>" (asks the saved device there for a capture of its screen, as the capture
// page does), "ping". Lines out: "READY <port>", "SNACK <error|info> <message>" for each snack bar, "TEXT
// <objectName> <text>", "ACCESSIBLE <objectName> <name>", "SAVED <n> [<alias>|<allowCapture 0|1>|<paired
// 0|1>]...", "LOG <network-log line>", "WARNING <Qt warning>", "DONE <command>", "FAILED <error>".

#include "app/peer_wiring.h"
#include "app/platform_factory.h"
#include "app/screen_user_interface_services.h"
#include "app/view_feeds.h"
#include "capture/request/send_capture_request.h"
#include "core/persistence/persistence_service.h"
#include "core/services/user_interface_services.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/network_state/network_address_source.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_hooks.h"
#include "support/main_view_window.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/peer_view_commands.h"
#include "support/test_identity.h"

#include <QAccessible>
#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

QCoro::Task<void> saveFavorite(Container &container, FavoriteDevice device)
{
    co_await container.dispatch(favoritesProvider, UpdateFavoriteDeviceAction{std::move(device)});
}

// "capture <ip> <port>": the saved device at that address, asked for its first screen.
QCoro::Task<void> capture(Container *container, QStringList words)
{
    if (words.size() != 3)
        throw std::invalid_argument("capture <ip> <port>");
    std::optional<FavoriteDevice> saved;
    for (const FavoriteDevice &favorite : container->read(favoritesProvider)) {
        if (favorite.ip == words.at(1))
            saved = favorite;
    }
    const Device device{.ip = words.at(1),
                        .port = words.at(2).toLongLong(),
                        .fingerprint = saved ? saved->fingerprint : QString(),
                        .alias = saved ? saved->alias : words.at(1),
                        .deviceType = DeviceType::linux};
    auto request = sendCaptureRequest(*container, saved, CaptureTarget{.device = device, .monitor = 0});
    co_await std::move(request);
}

QString savedLine(Container &container)
{
    const QList<FavoriteDevice> favorites = container.read(favoritesProvider);
    QString line = QStringLiteral("SAVED %1").arg(favorites.size());
    for (const FavoriteDevice &device : favorites)
        line += QStringLiteral(" %1|%2|%3")
                    .arg(device.editedAlias.value_or(device.alias))
                    .arg(device.allowCapture ? 1 : 0)
                    .arg(device.pairId ? 1 : 0);
    return line;
}

// The server, then the start-up's light scan, as the application starts them: the scan
// announces this device whether or not the first network-state change came before the
// server ran.
QCoro::Task<void> serveAndScan(Container *container)
{
    auto serving = serveAndSayReady(container);
    co_await std::move(serving);
    const DiscoveryOperations discovery = discoveryOperations(*container);
    auto scan = discovery.lightSmartScan();
    co_await std::move(scan);
}

} // namespace

static int runInstance(int argc, char **argv)
{
    // QtTest's mouse events take the application for a widgets one.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"identity", "server or client test identity.", "name", "server"});
    parser.addOption({"port", "HTTPS port (the other side's too).", "port", "41283"});
    parser.addOption({"no-discovery", "Neither UDP multicast nor DNS-SD."});
    parser.process(app);
    const TestIdentity &identity = TestIdentity::named(parser.value("identity"));

    ViewWarnings::install();
    QTemporaryDir dir;
    auto persistence = peerPersistence(dir.path(), identity, parser.value("port").toLongLong());
    persistence->setMdnsScan(false);
    persistence->setMulticastScan(!parser.isSet("no-discovery"));

    MainViewWindow view(true);
    if (!view.window) {
        say(QStringLiteral("FAILED no window"));
        return 1;
    }
    view.window->resize(900, 700);
    view.window->show();
    auto services =
        std::make_shared<ScreenUserInterfaceServices>(*view.ui, view.window, persistence->galleryDirectory());
    QList<Override> overrides = peerPlatformOverrides();
    overrides.append({
        persistenceProvider.overrideWith(persistence),
        deviceRawInfoProvider.overrideWith(DeviceInfo{DeviceType::linux, QStringLiteral("Linux"), 1}),
        uiServicesProvider.overrideWith(std::shared_ptr<UserInterfaceServices>(services)),
        networkAddressSourceProvider.overrideWith(PlatformFactory::networkAddressSource()),
        serverHooksProvider.overrideWithBuilder(buildServerHooks),
    });
    Container container(overrides);
    feedViewsFromSlots(container, *view.ui, nullptr);
    services->setPairingOperations(PairingOperations{
        .saveFavorite =
            [&container](FavoriteDevice device) { return saveFavorite(container, std::move(device)); },
        .respondToPairRequest = pairingAnswer(container),
        .savedFavorite = savedFavoriteLookup(container),
        .restoreFavorite = favoriteRestorer(container),
        .lookAlike = lookAlikeLookup(container)});
    QObject::connect(&view.ui->snackBars, &SnackBarHost::changed, &app, [&view] {
        const SnackBarHost &bars = view.ui->snackBars;
        if (bars.isShown())
            say(QStringLiteral("SNACK %1 %2").arg(bars.isError() ? "error" : "info", bars.message()));
    });
    sayNetworkLog(container, &app);
    startPeerServices(container);
    step(serveAndScan(&container), {});

    StdinCommands commands([&](const QString &command) {
        const QString verb = command.section(u' ', 0, 0);
        const QString rest = command.section(u' ', 1);
        bool ok = true;
        if (const std::optional<bool> done = runViewCommand(view.window, command)) {
            ok = *done;
        } else if (verb == QLatin1String("tab")) {
            view.ui->homeShell.selectHomeTab(rest.toInt());
        } else if (verb == QLatin1String("type")) {
            for (const QChar c : rest)
                QTest::keyClick(view.window, c.toLatin1());
        } else if (verb == QLatin1String("select-all")) {
            QTest::keyClick(view.window, Qt::Key_A, Qt::ControlModifier);
        } else if (verb == QLatin1String("text")) {
            QQuickItem *item = view.item(rest);
            ok = item != nullptr;
            if (ok)
                say(QStringLiteral("TEXT %1 %2").arg(rest, item->property("text").toString()));
        } else if (verb == QLatin1String("accessible")) {
            QQuickItem *item = view.item(rest);
            QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
            ok = accessible != nullptr;
            if (ok)
                say(QStringLiteral("ACCESSIBLE %1 %2").arg(rest, accessible->text(QAccessible::Name)));
        } else if (verb == QLatin1String("save")) {
            const FavoriteDevice saved{.id = QStringLiteral("saved-before"),
                                       .fingerprint = QString(40, u'e'),
                                       .ip = QStringLiteral("10.82.0.9"),
                                       .port = 41330,
                                       .alias = rest,
                                       .deviceType = DeviceType::linux,
                                       .pairId = QStringLiteral("theirs")};
            step(saveFavorite(container, saved), QStringLiteral("DONE ") + command);
            return;
        } else if (verb == QLatin1String("saved")) {
            say(savedLine(container));
        } else if (verb == QLatin1String("capture")) {
            step(capture(&container, command.split(u' ')), QStringLiteral("DONE ") + command);
            return;
        } else {
            say(QStringLiteral("FAILED unknown command: ") + command);
            return;
        }
        for (const QString &warning : std::exchange(ViewWarnings::recorded(), {}))
            say(QStringLiteral("WARNING ") + warning);
        say((ok ? QStringLiteral("DONE ") : QStringLiteral("FAILED ")) + command);
    });
    return app.exec();
}

int main(int argc, char **argv)
{
    return runOnPrivateDisplay(QStringLiteral("1280x800x24"),
                               [argc, argv] { return runInstance(argc, argv); });
}
