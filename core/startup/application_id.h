#pragma once

#include <QString>

namespace Glintpane {

// The application's own name, also the common name of this device's first identity.
inline const QString kApplicationName = QStringLiteral("Glintpane");

// The application's identifier in reverse-domain form. A second launch sends it as the
// "token" of the "show" request, and the running instance's "show" route compares it,
// so only this application can bring the window to the front.
inline const QString kApplicationId = QStringLiteral("app.glintpane.desktop");

// The application's fixed identifier, the same in every copy: the one text that a
// second start sends to the running instance's "show" route and that the route
// compares before bringing its window up.
inline const QString &kApplicationIdentifier = kApplicationId;

} // namespace Glintpane
