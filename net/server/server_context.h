#pragma once

#include "core/records/server_state.h"

#include <functional>
#include <optional>

namespace Glintpane {

class Container;

class ServerNotifier;

// How the routes read and change the server's state.
class ServerContext
{
public:
    using Update = std::function<std::optional<ServerState>(std::optional<ServerState>)>;

    explicit ServerContext(ServerNotifier &notifier) : m_notifier(notifier) {}

    Container &container() const;
    // Nothing while the server is stopped or still starting.
    std::optional<ServerState> state() const;
    // Throws ServerStoppedError while there is no state.
    ServerState stateOrFail() const;
    // Replaces the state by a function of it and gives the new state.
    std::optional<ServerState> update(const Update &change);

private:
    ServerNotifier &m_notifier;
};

} // namespace Glintpane
