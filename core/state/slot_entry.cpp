#include "core/state/slot_entry.h"

SlotEntry::~SlotEntry() = default;
