# Tests of the player.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/PlayerTest.cpp
)
