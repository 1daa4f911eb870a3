#pragma once

#include "core/records/gallery_item.h"

#include <functional>

namespace Glintpane {

// Chooses the items a trash, restore or delete action applies to.
using GalleryItemPredicate = std::function<bool(const GalleryItem &)>;

} // namespace Glintpane
