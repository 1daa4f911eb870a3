#pragma once

#include "core/state/view_slot.h"
#include "net/client/http_clients.h"

// The three peer clients; made once, and again only if the identity changed.
extern const ViewSlot<HttpClients> httpClientsProvider;
