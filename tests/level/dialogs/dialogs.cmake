# Tests of the level dialogs and the star panel.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/GameCompleteDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StarPanelLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelStartDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RespawnDialogTest.cpp
)
