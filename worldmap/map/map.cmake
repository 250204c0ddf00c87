# The map scene and screen, its pages, level buttons, path, navigation, walking character and world unlock.
list(APPEND WORLDMAP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NavigationPanelLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrowNavBtnLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CharacterOnSelectorLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateNavigationPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DotNavigationBtnLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelBtnLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelBtnStarPanelLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelPathLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelBtnObj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorBackLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorObjLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorPageLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorStarPanelLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorsScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectorUnlockDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldMapScene.cpp
)
