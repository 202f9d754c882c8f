list(APPEND VORMEL_SCENARIOS engine/runner.json)
list(APPEND VORMEL_SCENARIOS engine/thin_static_box.json)
list(APPEND VORMEL_SCENARIOS engine/lifecycle.json)
