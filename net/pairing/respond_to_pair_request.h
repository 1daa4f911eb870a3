#pragma once

namespace Glintpane {

class Container;

// The approval page's answer to the pairing request that waits for the user: handed to
// it once, later answers are ignored; nothing when no request waits. True when the
// waiting request took this answer.
bool respondToPairRequest(Container &container, bool approved);

} // namespace Glintpane
