# tests of level/aliens: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  AlienItemLogicTest.cpp
  RewindTest.cpp
  AlienSkillsTest.cpp
)
