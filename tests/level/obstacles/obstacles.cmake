# Tests of the obstacles.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleTest.cpp
)
