list(APPEND TUTORIAL_SOURCES
  TutorialManager.cpp
)
