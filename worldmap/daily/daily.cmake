# Daily quest and daily reward: managers, buttons and dialogs.
list(APPEND WORLDMAP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DailyBtnLogicBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyPayoutShow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestBtnLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestGiftAnimLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestGiftItemLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestGiftProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyQuestTaskItemLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyRewardBtnLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyRewardDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyRewardItemLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyRewardManager.cpp
)
