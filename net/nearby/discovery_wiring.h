#pragma once

#include "core/state/slot_base.h"

#include <QList>

namespace Glintpane {

class Container;

struct ServerHooks;

// How an instance is composed with discovery, the same way in the application and in
// the end-to-end tests:
//
//   Container container({..., PlatformFactory::containerOverrides(),
//                        serverHooksProvider.overrideWithBuilder([](Container &c) {
//                            ServerHooks hooks; addDiscoveryServerHooks(c, hooks); ...; return hooks; })});
//   startDiscovery(container);   // then start the server, then smartScan({.light = true})

// The discovery members of the server's hooks: the nearby-devices list that "hello" and
// "info" feed, and the DNS-SD advertising and browsing that follow the server.
void addDiscoveryServerHooks(Container &container, ServerHooks &hooks);

// Starts what runs for the life of the application: the nearby-devices notifier with its
// heartbeat, and the watch on the network state whose every change runs
// onNetworkStateChanged (the multicast listener starts at the first reading of the
// local addresses) and advertises the new addresses by DNS-SD. Call it once, before the server starts.
void startDiscovery(Container &container);

} // namespace Glintpane
