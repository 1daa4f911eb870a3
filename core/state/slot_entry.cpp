#include "core/state/slot_entry.h"

namespace Glintpane {

SlotEntry::~SlotEntry() = default;

} // namespace Glintpane
