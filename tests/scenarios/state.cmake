list(APPEND VORMEL_SCENARIOS
  state/scene_changes.json
  state/splash_screen.json
)
list(APPEND VORMEL_SCENARIOS state/restart.json)
