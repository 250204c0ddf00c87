# sources of level/player (player flight and contacts, planets, countdowns)
list(APPEND LEVEL_SOURCES
  PlayerGameLogic.cpp
  PlayerGameLogicContacts.cpp
  ObjectGameLogic.cpp
  PlanetTimerLogic.cpp
  BombPlanetCompleteLogic.cpp
  PlayerTemplate.cpp
)
