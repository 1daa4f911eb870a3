// The core floor.
