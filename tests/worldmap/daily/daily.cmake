# Tests of the daily quest and daily reward.
list(APPEND WORLDMAP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyRewardTest.cpp
)
