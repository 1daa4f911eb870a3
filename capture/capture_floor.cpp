// The capture floor.
