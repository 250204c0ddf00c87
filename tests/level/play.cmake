# tests of level/play: list(APPEND LEVEL_TESTS ...)
list(APPEND LEVEL_TESTS
  PlayTest.cpp
  BeltsPlayTest.cpp
  ShippedLevelsTest.cpp
)
