# tests of level/screen: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  GameScreenTest.cpp
  EndOfTryTest.cpp
  PausePanelLogicTest.cpp
  RespawnGameLogicTest.cpp
)
