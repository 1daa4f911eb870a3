#pragma once

#include "core/state/action_queue.h"
#include "core/state/slot_base.h"
#include "core/state/slot_entry.h"

#include <functional>
#include <memory>

namespace Glintpane {

// Holds a notifier and, through it, the slot's state.
template <typename N> class NotifierEntry : public SlotEntry
{
public:
    NotifierEntry(Container &container, std::unique_ptr<N> notifier)
        : m_notifier(std::move(notifier)), m_actions(this)
    {
        m_notifier->start(container);
        QObject::connect(m_notifier.get(), &NotifierBase::changed, this, &SlotEntry::changed);
    }

    N &notifier() const { return *m_notifier; }
    ActionQueue &actions() { return m_actions; }
    bool runActionDue() override { return m_actions.resumeHandedOver(); }

private:
    std::unique_ptr<N> m_notifier;
    ActionQueue m_actions;
};

// A notifier slot: the state changes through the notifier's own operations.
template <typename N> class NotifierSlot : public SlotBase
{
public:
    using Builder = std::function<std::unique_ptr<N>()>;

    explicit NotifierSlot(
        std::string name, Builder builder = [] { return std::make_unique<N>(); })
        : SlotBase(std::move(name)), m_builder(std::move(builder))
    {
    }

    // Another notifier in place of the declared one (fakes in tests of the floors above).
    Override overrideWith(Builder builder) const
    {
        return Override{this, [builder](Container &container) {
                            return std::make_unique<NotifierEntry<N>>(container, builder());
                        }};
    }

    std::unique_ptr<SlotEntry> createEntry(Container &container) const override
    {
        return std::make_unique<NotifierEntry<N>>(container, m_builder());
    }

private:
    Builder m_builder;
};

// An action slot: the state changes only by actions dispatched to it (Container::dispatch).
template <typename N> class ActionSlot : public NotifierSlot<N>
{
public:
    using NotifierSlot<N>::NotifierSlot;
};

} // namespace Glintpane
