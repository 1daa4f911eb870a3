#include "net/server/server_context.h"

#include "net/server/server_errors.h"
#include "net/server/server_notifier.h"

namespace Glintpane {

Container &ServerContext::container() const
{
    return m_notifier.container();
}

std::optional<ServerState> ServerContext::state() const
{
    return m_notifier.state();
}

ServerState ServerContext::stateOrFail() const
{
    const std::optional<ServerState> &current = m_notifier.state();
    if (!current)
        throw ServerStoppedError();
    return *current;
}

std::optional<ServerState> ServerContext::update(const Update &change)
{
    m_notifier.replaceState(change(m_notifier.state()));
    return m_notifier.state();
}

} // namespace Glintpane
