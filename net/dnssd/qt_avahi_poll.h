#pragma once

#include <avahi-common/watch.h>

namespace Glintpane {

// Runs Avahi's client library on the Qt event loop: its file watches become
// QSocketNotifiers and its time-outs QTimers. It must outlive every client made with
// it (the clients share it through a shared pointer).
class QtAvahiPoll
{
public:
    QtAvahiPoll();
    QtAvahiPoll(const QtAvahiPoll &) = delete;
    QtAvahiPoll &operator=(const QtAvahiPoll &) = delete;

    const AvahiPoll *api() const { return &m_api; }

private:
    AvahiPoll m_api{};
};

} // namespace Glintpane
