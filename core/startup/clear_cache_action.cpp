#include "core/startup/clear_cache_action.h"

namespace Glintpane {

QCoro::Task<void> ClearCacheAction::reduce(Container &)
{
    co_return;
}

} // namespace Glintpane
