# sources of level/planets (bomb and ice countdowns, bubble, ice, geyser and T-rex planets)
list(APPEND LEVEL_SOURCES
  BubblePlanetPiecesCntLogic.cpp
  IcePlanetPiecesCntLogic.cpp
  GeyserPlanetPiecesCntLogic.cpp
  TrexPlanetPiecesCntLogic.cpp
  HazardPlanetTemplates.cpp
  HazardPlanetHooks.cpp
)
