// The game frame components.
