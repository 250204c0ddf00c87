# Tests of the map screen, its buttons, character and world unlock.
list(APPEND WORLDMAP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/SelectorCntLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorPageLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelBtnLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorsScreenTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CharacterOnSelectorLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorUnlockDialogTest.cpp
)
