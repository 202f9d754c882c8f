// The game state components.
