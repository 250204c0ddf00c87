# Tests of the level screen, the end of a try, pause and the respawn in the field.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/GameScreenTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EndOfTryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PausePanelLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RespawnGameLogicTest.cpp
)
