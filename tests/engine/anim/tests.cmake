# tests of engine/anim
list(APPEND ENGINE_TEST_SOURCES
  anim/AnimatorTest.cpp
)
