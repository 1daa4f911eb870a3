#include "ui/pages/home_shell/home_tab_provider.h"

namespace Glintpane {

const ActionSlot<HomeTabNotifier> homeTabProvider{"homeTabProvider"};

} // namespace Glintpane
