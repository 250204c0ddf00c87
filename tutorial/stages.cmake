list(APPEND TUTORIAL_SOURCES
  TutorialManager.cpp
  TutorialDialog.cpp
  TutorialDialogLayout.cpp
  TutorialDialogLevelStages.cpp
  TutorialDialogBorderStages.cpp
  TutorialDialogDailyStages.cpp
  TutorialDialogMapStages.cpp
  TutorialCharacterLogic.cpp
  TutorialFadeMask.cpp
  TutorialHandPointer.cpp
  ActiveTutorialDialog.cpp
  ActiveTutorialPlaySound.cpp
)
