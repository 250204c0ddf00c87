# Chests, their rewards and the items that jump out of them.
list(APPEND WORLDMAP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DropItemLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChestBtnLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChestRewardLogic.cpp
)
