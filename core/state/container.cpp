#include "core/state/container.h"

#include "core/state/slot_base.h"

namespace Glintpane {

Container::Container(const QList<Override> &overrides)
{
    for (const Override &override : overrides)
        m_overrides.insert_or_assign(override.slot, override);
}

Container::~Container()
{
    // An action whose turn came waits for the event loop, which may not run again: it
    // runs now, while every slot still stands, so that none is left suspended.
    for (bool ran = true; ran;) {
        ran = false;
        const std::vector<const SlotBase *> made = m_creationOrder;
        for (const SlotBase *slot : made) {
            if (const auto found = m_entries.find(slot); found != m_entries.end())
                ran = found->second->runActionDue() || ran;
        }
    }
    // Later slots were built on earlier ones: take them down first.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
        m_entries.erase(*it);
}

SlotEntry &Container::entry(const SlotBase &slot)
{
    if (const auto found = m_entries.find(&slot); found != m_entries.end())
        return *found->second;
    if (m_building.contains(&slot))
        throw ContainerError(slot.name() + " depends on itself");

    // A builder that fails leaves no entry behind, so the next use tries again.
    m_building.insert(&slot);
    std::unique_ptr<SlotEntry> made;
    try {
        const auto override = m_overrides.find(&slot);
        made = override != m_overrides.end() ? override->second.createEntry(*this) : slot.createEntry(*this);
    } catch (...) {
        m_building.erase(&slot);
        throw;
    }
    m_building.erase(&slot);

    SlotEntry &result = *made;
    m_entries.emplace(&slot, std::move(made));
    m_creationOrder.push_back(&slot);
    return result;
}

} // namespace Glintpane
