#pragma once

// Makes the process hand large blocks (decoded images, their textures under a
// software renderer, big buffers) back to the system as soon as they are freed.
// Without it the C library keeps such blocks once it has seen a few of them, and a
// view that decodes images while scrolling holds tens of MiB it no longer uses.
// Call it first thing in main(), before any thread starts.
void returnLargeAllocationsToSystem();
