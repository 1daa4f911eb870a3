#include "net/server/server_provider.h"

const NotifierSlot<ServerNotifier> serverProvider{"serverProvider"};
