#pragma once

namespace Glintpane {

class AppUi;
class Container;

class DesktopShell;

// Keeps the views in step with the container: the theme follows the settings (mode,
// accent colour, language), the home shell knows whether the server runs, the devices
// page follows the saved devices, and the home-tab slot follows the home shell's
// destination; the capture page lists from the container and captures this computer
// on the platform's capture service.
// `desktop` may be null where there is no window frame to follow the theme mode.
void feedViewsFromSlots(Container &container, AppUi &ui, DesktopShell *desktop);

} // namespace Glintpane
