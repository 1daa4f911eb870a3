#pragma once

#include <QList>

namespace Glintpane {

// The operating systems that the code has branches for.
enum class OperatingSystem {
    android,
    ios,
    macos,
    windows,
    linux,
};

// The system this build runs on.
OperatingSystem currentOperatingSystem();

// Linux, Windows and macOS.
bool isDesktop();
// Android and iOS.
bool isMobile();
bool isPlatform(const QList<OperatingSystem> &systems);

} // namespace Glintpane
