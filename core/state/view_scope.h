#pragma once

#include <vector>

namespace Glintpane {

class Container;
class SlotEntry;

// What a view slot's builder works with: `watch` reads a slot and rebuilds the view
// when that slot changes; `read` reads without that.
class ViewScope
{
public:
    explicit ViewScope(Container &container) : m_container(container) {}

    template <typename Slot> auto watch(const Slot &slot);
    template <typename Slot> decltype(auto) read(const Slot &slot);

    Container &container() const { return m_container; }
    const std::vector<SlotEntry *> &watched() const { return m_watched; }

private:
    Container &m_container;
    std::vector<SlotEntry *> m_watched;
};

} // namespace Glintpane
