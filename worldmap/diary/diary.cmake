# The diary dialog and its tabs.
list(APPEND WORLDMAP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DiaryDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiaryTabLogic.cpp
)
