# Ads, rewards and promotion (each engineer appends their own files).
list(APPEND VORMEL_SCENARIOS
  monetization/promotion.json
  monetization/downloaded_icons.json
  monetization/ads_menu.json
  monetization/ads_gameplay.json
  monetization/volume_and_links.json
  monetization/reward_screens.json
)
