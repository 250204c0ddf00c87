# Tap, field scroll, aim line, key pointer, coins and keys.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CoinsCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveGameField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrajectoryLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TargetPointerLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyObjectLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CoinObjLogic.cpp
)
