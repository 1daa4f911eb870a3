#pragma once

#include "core/records/record.h"

namespace Glintpane {

// `current` with the fields in which `edited` differs from `basis`: a write-back of an
// edit that began on `basis` changes only what the edit changed, on the record as it
// is now.
template <Record R> R mergeEditedFields(const R &current, const R &basis, const R &edited)
{
    R merged = current;
    forEachField<R>([&](const auto &field) {
        if (!valueEquals(basis.*field.member, edited.*field.member))
            merged.*field.member = edited.*field.member;
    });
    return merged;
}

} // namespace Glintpane
