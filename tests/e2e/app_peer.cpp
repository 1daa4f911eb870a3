// A whole instance composed exactly as the program composes itself (preInit, then
// startHomePage, in a QApplication with the Material style), on an Xvfb of its own
// (started here, inside the host), with a settings store made at its first start in
// --data. Its pairing page and its tray menu are driven through their real objects.
//
//   app_peer --data DIR
//
// Commands in: "approve" (approves the pairing page on show through its view model),
// "quit" (opens the tray menu and clicks its Quit entry, as a user does).
// Lines out: "READY <port> <fingerprint>", "PAIRING <name>" when a pairing page shows,
// "LOG <network-log line>", "DONE <command>", "FAILED <error>", and "EXIT <status>"
// once the application has gone.

#include "app/startup.h"
#include "app/startup_stage.h"
#include "core/startup/application_id.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/private_xvfb.h"
#include "support/shown_pairing_page.h"
#include "ui/viewmodels/pairing_request_model.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <stdexcept>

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

QCoro::Task<void> start(std::unique_ptr<RunningApp> &running)
{
    running = co_await preInit({});
    if (!running)
        throw std::runtime_error("another instance answered");
    sayNetworkLog(*running->container, running->window);
    watchPairingPages(*qobject_cast<QQuickWindow *>(running->window));
    co_await startHomePage(*running);
    say(QStringLiteral("READY %1 %2")
            .arg(running->persistence->getPort())
            .arg(running->persistence->getSecurityContext().certificateHash));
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

int runInstance(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"data", "The folder of the settings store.", "dir"});
    parser.process(app);
    QApplication::setApplicationName(kApplicationName);
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    std::unique_ptr<RunningApp> running;
    step(start(running), {});
    StdinCommands commands([&running](const QString &command) {
        if (!running || !running->window) {
            say(QStringLiteral("FAILED not started"));
            return;
        }
        auto &window = *qobject_cast<QQuickWindow *>(running->window);
        if (command == QLatin1String("approve"))
            run(command, [&window] { approve(window); });
        else if (command == QLatin1String("quit"))
            run(command, [] { quitFromTray(); });
        else
            say(QStringLiteral("FAILED unknown command: ") + command);
    });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // The store and every other file of the instance live in --data.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--data") == 0) {
            const QByteArray dir = argv[i + 1];
            qputenv("HOME", dir);
            qputenv("XDG_DATA_HOME", dir + "/data");
            qputenv("XDG_CONFIG_HOME", dir + "/config");
            qputenv("XDG_CACHE_HOME", dir + "/cache");
        }
    }
    QProcess xvfb;
    if (!startPrivateXvfb(xvfb, QStringLiteral("1280x800x24"))) {
        say(QStringLiteral("FAILED no display: ") + QString::fromUtf8(xvfb.readAllStandardError()));
        return 1;
    }
    const int status = runInstance(argc, argv);
    say(QStringLiteral("EXIT %1").arg(status));
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return status;
}
