list(APPEND LEVEL_SOURCES
  GameScene.cpp
  GameScreen.cpp
)
