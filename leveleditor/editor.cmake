# sources of leveleditor/editor: list(APPEND LEVELEDITOR_SOURCES ...)
list(APPEND LEVELEDITOR_SOURCES
  LevelEditorCreateField.cpp
  LevelEditorItemLogic.cpp
  LevelEditorLoadLevel.cpp
  LevelEditorLogic.cpp
  LevelEditorPointerDrag.cpp
  LevelEditorScene.cpp
  LevelEditorUtils.cpp
)
