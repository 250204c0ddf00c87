# tests of level/field: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  CreateGameFieldTest.cpp
  AsteroidFieldTest.cpp
  CheckpointLevelTest.cpp
  ObstacleTest.cpp
)
