# Tests of the diary.
list(APPEND WORLDMAP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/DiaryDialogTest.cpp
)
