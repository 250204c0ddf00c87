# tests of level/dialogs: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  StarPanelLogicTest.cpp
  LevelStartDialogTest.cpp
  GameCompleteDialogTest.cpp
  RespawnDialogTest.cpp
)
