list(APPEND VORMEL_SCENARIOS
  menus/main_menu.json
  menus/game_mode.json
  menus/level_selection.json
  menus/item_selection.json
  menus/ui_pointer.json
  menus/click_sounds.json
  menus/one_press_one_owner.json
)
