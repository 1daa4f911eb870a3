#pragma once

#include "core/state/slot_base.h"
#include "core/state/slot_entry.h"

#include <functional>
#include <memory>

namespace Glintpane {

// Holds a value or service, made by its builder on first use or given at creation.
template <typename T> class ValueEntry : public SlotEntry
{
public:
    explicit ValueEntry(T value) : m_value(std::move(value)) {}
    const T &value() const { return m_value; }

private:
    const T m_value;
};

template <typename T> class ValueSlot : public SlotBase
{
public:
    using Value = T;
    using Builder = std::function<T(Container &)>;

    ValueSlot(std::string name, Builder builder) : SlotBase(std::move(name)), m_builder(std::move(builder)) {}

    // A builder for slots that only an override can fill.
    static Builder requireOverride(std::string message)
    {
        return [message](Container &) -> T { throw ContainerError(message); };
    }

    Override overrideWith(T value) const
    {
        return Override{this, [value](Container &) { return std::make_unique<ValueEntry<T>>(value); }};
    }

    // Another builder in place of the declared one, for a value that needs the
    // container it goes into (services wired by the application).
    Override overrideWithBuilder(Builder builder) const
    {
        return Override{this, [builder](Container &container) {
                            return std::make_unique<ValueEntry<T>>(builder(container));
                        }};
    }

    std::unique_ptr<SlotEntry> createEntry(Container &container) const override
    {
        return std::make_unique<ValueEntry<T>>(m_builder(container));
    }

private:
    Builder m_builder;
};

} // namespace Glintpane
