# Tests of the special planets.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/HazardPlanetsTest.cpp
)
