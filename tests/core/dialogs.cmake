# tests of core/dialogs: list(APPEND CORE_TESTS ...)
list(APPEND CORE_TESTS
  CommonDialogTest.cpp
  DialogFadeLogicTest.cpp
  InfoDialogTest.cpp
  LocalizationManagerTest.cpp
  RateUsDialogTest.cpp
  SetLocalizationTextTest.cpp
)
