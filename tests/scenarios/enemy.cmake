list(APPEND VORMEL_SCENARIOS enemy/sight_and_death.json)
list(APPEND VORMEL_SCENARIOS enemy/attack_steps.json)
list(APPEND VORMEL_SCENARIOS enemy/presence.json)
