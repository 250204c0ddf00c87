list(APPEND CORE_SOURCES
  AudioManager.cpp
  AudioPlayLogic.cpp
  BigPlanetRotate.cpp
  EnableObject.cpp
  MaskObjectLogic.cpp
  OptionsPanel.cpp
  OptionsPanelLogic.cpp
  RotateAnimObj.cpp
  SafeAreaLogic.cpp
  StarLightLogic.cpp
)
