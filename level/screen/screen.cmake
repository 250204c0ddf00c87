# The level scene, its screen and the parts of the screen: end of a try, layout, pause, the respawn in the field, the followers of a try and the hooks filled from above.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameScreenEndOfTry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameScreenLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RespawnGameLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TryFollowers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PausePanelLogic.cpp
)
