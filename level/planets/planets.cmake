# Planets, their countdowns and the bubble, ice, geyser, T-rex and bomb planets.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BubblePlanetPiecesCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IcePlanetPiecesCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeyserPlanetPiecesCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrexPlanetPiecesCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HazardPlanetTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HazardPlanet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BombPlanetLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectGameLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanetTimerLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BombPlanetCompleteLogic.cpp
)
