# sources of leveleditor/editor: list(APPEND LEVELEDITOR_SOURCES ...)
list(APPEND LEVELEDITOR_SOURCES
  LevelEditorLoadLevel.cpp
  LevelEditorScene.cpp
)
