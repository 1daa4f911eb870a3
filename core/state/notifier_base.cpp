#include "core/state/notifier_base.h"

#include "core/state/slot_base.h"

namespace Glintpane {

NotifierBase::NotifierBase() = default;
NotifierBase::~NotifierBase() = default;

Container &NotifierBase::container() const
{
    if (!m_container)
        throw ContainerError("a notifier reached for its container before the container made it");
    return *m_container;
}

} // namespace Glintpane
