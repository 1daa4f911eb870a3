#pragma once

#include "capture/gallery/thumbnail_cache.h"

namespace Glintpane {

class PersistenceService;

// Reset of the application's data (PersistenceService::resetAppData: the store emptied,
// the Gallery folder deleted), and with it what lies outside the Gallery folder for its
// files: the folder of unfinished uploads beside it, and the thumbnails that the shared
// cache holds of every file deleted. Throws as resetAppData does, and then nothing is
// deleted.
void resetAppDataAndGallery(PersistenceService &persistence,
                            const ThumbnailCache &thumbnails = ThumbnailCache());

} // namespace Glintpane
