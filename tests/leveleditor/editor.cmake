# tests of leveleditor/editor: list(APPEND LEVELEDITOR_TESTS ...)
list(APPEND LEVELEDITOR_TESTS
  LevelEditorLoadLevelTest.cpp
)
