# sources of devtools/tools: list(APPEND DEVTOOLS_SOURCES ...)
list(APPEND DEVTOOLS_SOURCES
  CaptureScreenShots.cpp
  CaptureSheet.cpp
  CheatsPanelLogic.cpp
  CheatsSystem.cpp
  DevToolsHooks.cpp
  DevToolsRunner.cpp
  LevelFileTools.cpp
)
