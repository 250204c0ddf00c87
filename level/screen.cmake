list(APPEND LEVEL_SOURCES
  GameScene.cpp
  GameScreen.cpp
  GameScreenEndOfTry.cpp
  GameScreenLayout.cpp
  RespawnGameLogic.cpp
  LevelHooks.cpp
  PausePanelLogic.cpp
)
