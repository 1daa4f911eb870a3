#include "core/transfers/send_provider.h"

const NotifierSlot<SendNotifier> sendProvider{"sendProvider"};
