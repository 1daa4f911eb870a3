#include "ui/desktop/main_window_controller.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "ui/desktop/window_geometry_service.h"
#include "ui/desktop/window_operations.h"

#include <QEvent>

#include <utility>

namespace Glintpane {

MainWindowController::MainWindowController(QWindow &window, WindowGeometryService *geometry,
                                           MainWindowHooks hooks, std::chrono::milliseconds saveDelay,
                                           QObject *parent)
    : QObject(parent), m_window(&window), m_geometry(geometry), m_hooks(std::move(hooks))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &MainWindowController::savePendingGeometry);
    connect(&window, &QWindow::xChanged, this, &MainWindowController::onMoved);
    connect(&window, &QWindow::yChanged, this, &MainWindowController::onMoved);
    connect(&window, &QWindow::widthChanged, this, &MainWindowController::onResized);
    connect(&window, &QWindow::heightChanged, this, &MainWindowController::onResized);
    // Closing is prevented: the filter turns every close request into onWindowClose.
    window.installEventFilter(this);
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        event->ignore();
        onWindowClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowController::onMoved()
{
    m_positionPending = true;
    m_saveTimer.start();
}

void MainWindowController::onResized()
{
    m_sizePending = true;
    m_saveTimer.start();
}

void MainWindowController::savePendingGeometry()
{
    m_saveTimer.stop();
    const bool position = std::exchange(m_positionPending, false);
    const bool size = std::exchange(m_sizePending, false);
    if (!m_geometry || !m_window)
        return;
    // Moved and resized: one write of the store for both.
    if (position && size && m_geometry->isOnScreen(m_window->position())) {
        m_geometry->saveWindowGeometry(m_window->position(), m_window->size());
        return;
    }
    if (position)
        m_geometry->saveWindowPosition(m_window->position());
    if (size)
        m_geometry->saveWindowSize(m_window->size());
}

void MainWindowController::onWindowClose()
{
    if (!m_window)
        return;
    // All four keys in one write; off screen, only what changed of the size.
    if (m_geometry && m_geometry->isOnScreen(m_window->position())) {
        m_saveTimer.stop();
        m_positionPending = false;
        m_sizePending = false;
        m_geometry->saveWindowGeometry(m_window->position(), m_window->size());
    } else {
        savePendingGeometry();
    }
    try {
        // Hiding without a tray would leave a running instance nobody can reach.
        if (m_hooks.closeToTray() && m_hooks.trayAvailable())
            hideAppWindow(*m_window);
        else
            m_hooks.quitApp();
    } catch (const std::exception &error) {
        Loggers::windowWatcher().warning(QStringLiteral("Failed to close window"),
                                         QString::fromUtf8(error.what()));
    }
}

} // namespace Glintpane
