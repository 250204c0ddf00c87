# Tests of play: taps, belts and every shipped level.
list(APPEND LEVEL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/PlayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BeltsPlayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShippedLevelsTest.cpp
)
