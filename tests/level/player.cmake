# tests of level/player
list(APPEND LEVEL_TESTS
  PlayerTest.cpp
)
