#pragma once

#include <QString>

namespace Glintpane {

// The application's own name, also the common name of this device's first identity.
inline const QString kApplicationName = QStringLiteral("Glintpane");

// The application's identifier in reverse-domain form. A second launch sends it as the
// "token" of the "show" request, and the running instance's "show" route compares it,
// so only this application can bring the window to the front. Copies already in use
// send this very text: it never changes, and it is not the desktop's id below.
inline const QString kApplicationId = QStringLiteral("app.glintpane.desktop");

// The application's fixed identifier, the same in every copy: the one text that a
// second start sends to the running instance's "show" route and that the route
// compares before bringing its window up.
inline const QString &kApplicationIdentifier = kApplicationId;

// The name by which the desktop knows the application: its launcher is
// "<id>.desktop", its icon and AppStream component carry the same id, and the
// autostart entry is named after it (the build reads it from here for the files it
// installs). Set as QGuiApplication::desktopFileName. Not the
// identifier above: an id ending in ".desktop" reads as a launcher's file name to
// desktop tools and app stores.
inline const QString kDesktopAppId = QStringLiteral("app.glintpane.Glintpane");

} // namespace Glintpane
