#include "core/startup/large_allocation_policy.h"

#include <malloc.h>

namespace {

// Blocks from this size on are mapped on their own and unmapped when freed. Setting
// it also stops glibc from raising the bar after each large free, which is what
// otherwise moves every later image into heap memory that is rarely given back.
constexpr int MapOwnBlocksFrom = 128 * 1024;

} // namespace

void returnLargeAllocationsToSystem()
{
    mallopt(M_MMAP_THRESHOLD, MapOwnBlocksFrom);
}
