# Level-start dialog, result dialog, coin summary, star panel and respawn dialog.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameCompleteDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelStartDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StarPanelLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddedCoinsSummaryLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RespawnDialogLogic.cpp
)
