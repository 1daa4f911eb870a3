#include "ui/desktop/tray_controller.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/records/tray_entry.h"
#include "ui/desktop/tray_service.h"
#include "ui/desktop/window_operations.h"

namespace Glintpane {

TrayController::TrayController(TrayService &tray, QWindow *window, TextsSource texts, QuitApp quitApp,
                               QObject *parent)
    : QObject(parent), m_tray(tray), m_window(window), m_texts(std::move(texts)),
      m_quitApp(std::move(quitApp))
{
    connect(&m_tray, &TrayService::iconLeftClicked, this, &TrayController::onTrayIconMouseDown);
    connect(&m_tray, &TrayService::menuEntryChosen, this, &TrayController::onTrayMenuItemClick);
}

QString TrayController::trayIconAsset()
{
#ifdef Q_OS_WIN
    return QStringLiteral(":/assets/img/app_icon.ico");
#else
    return QStringLiteral(":/assets/img/menubar-36.png");
#endif
}

void TrayController::initTray()
{
    try {
        // A second call replaces the icon instead of adding another one.
        m_tray.destroy();
        m_tray.setIcon(trayIconAsset());
        const TrayMenuTexts texts = m_texts();
        m_tray.setContextMenu(
            {{enumName(TrayEntry::open), texts.showApp}, {enumName(TrayEntry::close), texts.quit}},
            texts.direction);
        m_tray.setToolTip(QStringLiteral("Glintpane"));
    } catch (const std::exception &error) {
        Loggers::trayHelper().warning(QStringLiteral("Failed to init tray"), QString::fromUtf8(error.what()));
    }
}

void TrayController::onTrayIconMouseDown()
{
    if (!m_window)
        return;
    if (isAppWindowOnTop(*m_window))
        hideAppWindow(*m_window);
    else
        showAppWindow(*m_window);
}

void TrayController::onTrayMenuItemClick(const QString &key)
{
    const auto entry = enumFromName<TrayEntry>(key);
    if (!entry)
        return;
    switch (*entry) {
    case TrayEntry::open:
        if (m_window)
            showAppWindow(*m_window);
        break;
    case TrayEntry::close:
        m_quitApp();
        break;
    }
}

} // namespace Glintpane
