# Tests of chests and dropped items.
list(APPEND WORLDMAP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/ChestRewardLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DropItemLogicTest.cpp
)
