# tests of leveleditor/editor: list(APPEND LEVELEDITOR_TESTS ...)
list(APPEND LEVELEDITOR_TESTS
  LevelEditorDragTest.cpp
  LevelEditorLoadLevelTest.cpp
  LevelEditorPanelsTest.cpp
  LevelEditorSaveTest.cpp
)
