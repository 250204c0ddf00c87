# sources of core/dialogs: list(APPEND CORE_SOURCES ...)
list(APPEND CORE_SOURCES
  CommonDialog.cpp
  DialogFadeLogic.cpp
  DialogManager.cpp
  InfoDialog.cpp
  LocalizationManager.cpp
  PolicyAcceptDialog.cpp
  RateUsDialog.cpp
  RawImage.cpp
  SceneLockUiDialog.cpp
  SetLocalizationText.cpp
)
