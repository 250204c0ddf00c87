# tests of level/format: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  LevelFileTest.cpp
  LevelFileValidatorTest.cpp
)
