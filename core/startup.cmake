list(APPEND CORE_SOURCES
  CoreScenes.cpp
  FadeManager.cpp
  MainFunction.cpp
  MainScreen.cpp
  UiFactory.cpp
)
