list(APPEND VORMEL_SCENARIOS enemy/sight_and_death.json)
