# sources of level/play (tap, field scroll, aim line, key pointer, coins and keys)
list(APPEND LEVEL_SOURCES
  GameLogic.cpp
  MoveGameField.cpp
  TrajectoryLogic.cpp
  TargetPointerLogic.cpp
  KeyObjectLogic.cpp
  CoinObjLogic.cpp
  CoinsCntLogic.cpp
)
