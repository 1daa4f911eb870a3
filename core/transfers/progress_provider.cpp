#include "core/transfers/progress_provider.h"

const ListenableSlot<ProgressNotifier> progressProvider{"progressProvider"};
