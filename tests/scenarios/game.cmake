list(APPEND VORMEL_SCENARIOS
  game/character_choice.json
  game/day_counter.json
  game/game_manager.json
  game/intro.json
  game/level_complete.json
)
