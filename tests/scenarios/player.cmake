list(APPEND VORMEL_SCENARIOS player/doors_and_locks.json)
list(APPEND VORMEL_SCENARIOS player/controls.json)
list(APPEND VORMEL_SCENARIOS player/interaction_steps.json)
list(APPEND VORMEL_SCENARIOS player/run_time_state.json)
