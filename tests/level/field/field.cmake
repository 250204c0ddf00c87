# Tests of the field builder, asteroid fields and checkpoint levels.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AsteroidFieldTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckpointLevelTest.cpp
)
