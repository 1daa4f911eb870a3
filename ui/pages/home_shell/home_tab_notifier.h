#pragma once

#include "core/records/home_tab.h"
#include "core/state/notifier.h"

namespace Glintpane {

// The home page's current destination, for pages that follow it (the Gallery leaves
// its multi-select when another destination is chosen). It starts at capture and
// changes only through SelectHomeTabAction.
class HomeTabNotifier : public Notifier<HomeTab>
{
public:
    HomeTab init() override { return HomeTab::capture; }
};

struct SelectHomeTabAction
{
    HomeTab tab;

    HomeTab reduce(HomeTabNotifier &) const { return tab; }
};

} // namespace Glintpane
