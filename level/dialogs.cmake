# sources of level/dialogs (level-start dialog, result dialog, star panel)
list(APPEND LEVEL_SOURCES
  StarPanelLogic.cpp
  LevelStartDialog.cpp
  GameCompleteDialog.cpp
  AddetCoinsSummuryLogic.cpp
  RespawnDialogLogic.cpp
)
