# tests of level/field: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  CreateGameFieldTest.cpp
  ObstacleTest.cpp
)
