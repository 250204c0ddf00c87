list(APPEND CORE_SOURCES
  AudioManager.cpp
  CoreScenes.cpp
  DialogManager.cpp
  FadeManager.cpp
  InfoDialog.cpp
  LocalizationManager.cpp
  MainFunction.cpp
  MainScreen.cpp
  PolicyAcceptDialog.cpp
  UiFactory.cpp
  UserSkinManager.cpp
)
