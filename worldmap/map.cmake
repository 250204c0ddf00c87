list(APPEND WORLDMAP_SOURCES
  DailyQuestManager.cpp
  DailyRewardManager.cpp
  SelectorsScreen.cpp
  WorldMapScene.cpp
)
