#include "ui/viewmodels/home_tab_provider.h"

const ActionSlot<HomeTabNotifier> homeTabProvider{"homeTabProvider"};
