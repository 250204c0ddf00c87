# tests of leveleditor/editor: list(APPEND LEVELEDITOR_TESTS ...)
list(APPEND LEVELEDITOR_TESTS
  LevelEditorDragTest.cpp
  LevelEditorLoadLevelTest.cpp
  LevelEditorSaveTest.cpp
)
