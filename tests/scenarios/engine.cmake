list(APPEND VORMEL_SCENARIOS engine/runner.json)
