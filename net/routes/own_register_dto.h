#pragma once

#include "core/records/device.h"
#include "core/records/register_dto.h"
#include "net/server/route_identity.h"

namespace Glintpane {

class Container;

// This device as the server describes it in "info", "hello" and "pair" replies: the
// server's alias, fingerprint and port, the platform's model, type and monitor count,
// and the protocol token.
RegisterDto ownRegisterDto(Container &container, const RouteIdentity &identity);

// A device's description of itself in our protocol (the pairing request describes this
// device from its own Device entry).
RegisterDto registerDtoOf(const Device &device);

} // namespace Glintpane
