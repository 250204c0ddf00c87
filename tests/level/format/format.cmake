# Tests of the level file, its reader and validator.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/LevelFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelFileValidatorTest.cpp
)
