# tests of level/planets: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  HazardPlanetsTest.cpp
)
