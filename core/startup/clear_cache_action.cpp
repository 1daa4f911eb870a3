#include "core/startup/clear_cache_action.h"

QCoro::Task<void> ClearCacheAction::reduce(Container &)
{
    co_return;
}
