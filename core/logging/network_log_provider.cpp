#include "core/logging/network_log_provider.h"

const NotifierSlot<NetworkLogNotifier> networkLogProvider{"networkLogProvider"};
