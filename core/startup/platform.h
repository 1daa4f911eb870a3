#pragma once

#include <QList>

// moc predefines the GNU macro `linux`, which would turn a value below into a number.
#ifdef Q_MOC_RUN
#undef linux
#endif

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
