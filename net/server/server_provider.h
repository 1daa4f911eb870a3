#pragma once

#include "core/state/container.h"
#include "net/server/server_notifier.h"

// The running server's state; nothing while it is stopped.
extern const NotifierSlot<ServerNotifier> serverProvider;
