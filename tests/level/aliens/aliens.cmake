# Tests of the alien tiles, skills and the rewind.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/AlienSkillsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RewindTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlienItemLogicTest.cpp
)
