# tests of core/audio: list(APPEND CORE_TESTS ...)
list(APPEND CORE_TESTS
  AudioManagerTest.cpp
  BigPlanetRotateTest.cpp
  EnableObjectTest.cpp
  MaskObjectLogicTest.cpp
  OptionsPanelLogicTest.cpp
  RotateAnimObjTest.cpp
  SafeAreaLogicTest.cpp
  StarLightLogicTest.cpp
)
