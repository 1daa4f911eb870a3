#include "ui/viewmodels/app_ui.h"
#include "ui/viewmodels/memory_bool_store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

// Qt aborts when the xcb platform cannot reach a display; say why instead.
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "Glintpane needs a graphical session: no display was found (DISPLAY is not set).\n");
        return EXIT_FAILURE;
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Glintpane"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    qInfo("Glintpane starting");

    // The settings store takes this place once it serves the views.
    MemoryBoolStore welcomeStore;
    AppUi ui(welcomeStore);
    ui.theme.watchPlatformPalette();

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    engine.load(AppUi::mainView());
    return app.exec();
}
