#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>

namespace Glintpane {

class WindowGeometryService;

// What the close button needs from the rest of the application.
struct MainWindowHooks
{
    // The "close_to_tray" setting.
    std::function<bool()> closeToTray;
    // Whether a tray icon exists that can bring a hidden window back.
    std::function<bool()> trayAvailable;
    // Starts quitting the application (tray removed, exit announced, process ended).
    std::function<void()> quitApp;
};

// Watches the main window: keeps its geometry in the settings store and turns the
// close button into "hide to the tray" or "quit". The window itself never closes, so
// it is never destroyed while the application runs.
class MainWindowController : public QObject
{
    Q_OBJECT

public:
    // Moves and resizes arrive many times a second while the user drags; they are
    // stored once the window has been still for this long.
    static constexpr std::chrono::milliseconds kSaveDelay{400};

    // `geometry` may be null: events before it is known save nothing.
    MainWindowController(QWindow &window, WindowGeometryService *geometry, MainWindowHooks hooks,
                         std::chrono::milliseconds saveDelay = kSaveDelay, QObject *parent = nullptr);

    void setGeometryService(WindowGeometryService *geometry) { m_geometry = geometry; }

    // The close button: stores the geometry, then hides to the tray when the setting
    // asks for it and a tray exists, else quits.
    void onWindowClose();

    // Writes moves and resizes that still wait for the window to come to rest.
    void savePendingGeometry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onMoved();
    void onResized();

    QPointer<QWindow> m_window;
    WindowGeometryService *m_geometry;
    MainWindowHooks m_hooks;
    QTimer m_saveTimer;
    bool m_positionPending = false;
    bool m_sizePending = false;
};

} // namespace Glintpane
