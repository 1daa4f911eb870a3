#include "ui/desktop/app_quitter.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "ui/desktop/tray_service.h"

#include <QCoreApplication>

namespace Glintpane {

AppQuitter::AppQuitter(TrayService *tray, AsyncAction announceExit, ExitProcess exitProcess)
    : m_tray(tray), m_announceExit(std::move(announceExit)), m_exitProcess(std::move(exitProcess))
{
    if (!m_exitProcess)
        m_exitProcess = [](int code) { QCoreApplication::exit(code); };
}

QCoro::Task<void> AppQuitter::quitApp()
{
    if (m_quitting)
        co_return;
    m_quitting = true;
    if (m_tray)
        m_tray->destroy();
    // A quit always reaches the exit, whatever the announcement does.
    try {
        co_await m_announceExit();
    } catch (const std::exception &error) {
        Loggers::windowWatcher().warning(QStringLiteral("Failed to announce exit"),
                                         QString::fromUtf8(error.what()));
    }
    m_exitProcess(0);
}

} // namespace Glintpane
