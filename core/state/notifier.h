#pragma once

#include "core/state/notifier_base.h"
#include "core/state/state_equality.h"

#include <optional>
#include <utility>

namespace Glintpane {

// The one object that may replace the state of its slot. A subclass gives the first
// state in `init` (called once, by the container, right after construction) and
// replaces it with `setState`; states are immutable values replaced whole.
template <typename S> class Notifier : public NotifierBase
{
public:
    using State = S;

    virtual S init() = 0;

    const S &state() const { return *m_state; }

protected:
    // Replaces the state; watchers hear of it only when the new state differs by value.
    void setState(S next)
    {
        const bool same = m_state && sameState(*m_state, next);
        m_state = std::move(next);
        if (!same)
            Q_EMIT changed();
    }

private:
    template <typename> friend class NotifierEntry;
    friend class Container;

    // Called once by the container, right after the notifier was made.
    void start(Container &container)
    {
        m_container = &container;
        m_state = init();
    }

    std::optional<S> m_state;
};

} // namespace Glintpane
