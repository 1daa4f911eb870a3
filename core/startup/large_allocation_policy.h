#pragma once

namespace Glintpane {

// Hands the memory of freed large blocks (decoded images, their textures under a
// software renderer, big buffers) back to the system every few seconds. Without it the
// C library keeps such memory once it has seen a few of them, and a view that decodes
// images while scrolling holds tens of MiB it no longer uses. Call it once the
// application object exists; the trimming runs on its event loop.
void returnLargeAllocationsToSystem();

} // namespace Glintpane
