list(APPEND WORLDMAP_SOURCES
  DailyQuestManager.cpp
  DailyRewardManager.cpp
  LevelBtnLogic.cpp
  LevelBtnStarPanelLogic.cpp
  LevelPathLogic.cpp
  MapHooks.cpp
  SelBtnObj.cpp
  SelectorBackLogic.cpp
  SelectorCntLogic.cpp
  SelectorObjLogic.cpp
  SelectorPageLayout.cpp
  SelectorStarPanelLogic.cpp
  SelectorsScreen.cpp
  WorldMapScene.cpp
)
