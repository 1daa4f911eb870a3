#pragma once

#include <memory>

class AutostartService;
class SleepWatcher;
class TrayService;
class WindowFrameBrightness;

// The one place that picks each desktop facility's implementation for this platform.
std::unique_ptr<TrayService> createTrayService();
// The entry is named after QGuiApplication::desktopFileName() (else the application
// name) and starts QCoreApplication::applicationFilePath().
std::unique_ptr<AutostartService> createAutostartService();
std::unique_ptr<SleepWatcher> createSleepWatcher();
std::unique_ptr<WindowFrameBrightness> createWindowFrameBrightness();
