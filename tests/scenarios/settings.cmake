list(APPEND VORMEL_SCENARIOS
  settings/settings_panel.json
  settings/pause_settings.json
)
