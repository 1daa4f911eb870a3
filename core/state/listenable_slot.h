#pragma once

#include "core/state/listenable.h"
#include "core/state/slot_base.h"
#include "core/state/slot_entry.h"

#include <functional>
#include <memory>

namespace Glintpane {

// Holds an object that announces its own changes; its watchers hear each of them.
template <typename T> class ListenableEntry : public SlotEntry
{
public:
    explicit ListenableEntry(std::unique_ptr<T> object) : m_object(std::move(object))
    {
        QObject::connect(m_object.get(), &Listenable::changed, this, &SlotEntry::changed);
    }

    T &object() const { return *m_object; }

private:
    std::unique_ptr<T> m_object;
};

template <typename T> class ListenableSlot : public SlotBase
{
public:
    using Builder = std::function<std::unique_ptr<T>(Container &)>;

    explicit ListenableSlot(
        std::string name, Builder builder = [](Container &) { return std::make_unique<T>(); })
        : SlotBase(std::move(name)), m_builder(std::move(builder))
    {
    }

    std::unique_ptr<SlotEntry> createEntry(Container &container) const override
    {
        return std::make_unique<ListenableEntry<T>>(m_builder(container));
    }

private:
    Builder m_builder;
};

} // namespace Glintpane
