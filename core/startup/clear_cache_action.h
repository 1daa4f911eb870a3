#pragma once

#include <QCoroTask>

namespace Glintpane {

class Container;

// The global action that clears the files cached for shares on phones and tablets.
// On desktops it does nothing and completes at once; the Android and iOS branches are
// not part of this desktop build.
struct ClearCacheAction
{
    QCoro::Task<void> reduce(Container &container);
};

} // namespace Glintpane
