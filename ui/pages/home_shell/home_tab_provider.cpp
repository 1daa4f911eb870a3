#include "ui/pages/home_shell/home_tab_provider.h"

const ActionSlot<HomeTabNotifier> homeTabProvider{"homeTabProvider"};
