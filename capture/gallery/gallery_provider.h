#pragma once

#include "capture/gallery/gallery_notifier.h"
#include "core/state/container.h"

// The Gallery's list of items; changed only by dispatched gallery actions.
extern const ActionSlot<GalleryNotifier> galleryProvider;
