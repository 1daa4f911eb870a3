#pragma once

#include "ui/desktop/async_action.h"

#include <QPointer>

#include <functional>

namespace Glintpane {

class TrayService;

// Ends the application: removes the tray icon, tells the local network that this
// device leaves, then ends the process with exit code 0.
class AppQuitter
{
public:
    using ExitProcess = std::function<void(int code)>;

    // `tray` may be null on a desktop without one; `exitProcess` defaults to leaving
    // the event loop.
    AppQuitter(TrayService *tray, AsyncAction announceExit, ExitProcess exitProcess = {});

    // Every caller (tray menu, close button, Ctrl+Q, termination) comes here; a second
    // call while one runs does nothing.
    QCoro::Task<void> quitApp();

private:
    QPointer<TrayService> m_tray;
    AsyncAction m_announceExit;
    ExitProcess m_exitProcess;
    bool m_quitting = false;
};

} // namespace Glintpane
