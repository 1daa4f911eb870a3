// The net floor.
