#include "capture/gallery/gallery_provider.h"

const ActionSlot<GalleryNotifier> galleryProvider{"galleryProvider"};
