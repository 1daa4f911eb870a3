#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace Glintpane {

class Container;
class SlotEntry;

// The declaration of a slot. Slots are declared once as global constants by the floor
// that owns them (`extern const NotifierSlot<SettingsNotifier> settingsProvider;`), and
// the container knows a slot by the address of its declaration.
class SlotBase
{
public:
    explicit SlotBase(std::string name) : m_name(std::move(name)) {}
    virtual ~SlotBase() = default;
    SlotBase(const SlotBase &) = delete;
    SlotBase &operator=(const SlotBase &) = delete;

    const std::string &name() const { return m_name; }

    // Makes this slot's entry on first use.
    virtual std::unique_ptr<SlotEntry> createEntry(Container &container) const = 0;

private:
    std::string m_name;
};

// A value given to a slot when the container is made, in place of its builder.
struct Override
{
    const SlotBase *slot = nullptr;
    std::function<std::unique_ptr<SlotEntry>(Container &)> createEntry;
};

// A slot that cannot be made: a missing override, or a slot that needs itself.
class ContainerError : public std::runtime_error
{
public:
    explicit ContainerError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace Glintpane
