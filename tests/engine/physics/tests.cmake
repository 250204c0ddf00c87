# tests of engine/physics
list(APPEND ENGINE_TEST_SOURCES
  physics/TriggerTest.cpp
  physics/BodyTest.cpp
  physics/QueryTest.cpp
  physics/DeterminismTest.cpp
)
