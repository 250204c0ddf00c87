# sources of leveleditor/editor: list(APPEND LEVELEDITOR_SOURCES ...)
list(APPEND LEVELEDITOR_SOURCES
  LevelEditorCreateField.cpp
  LevelEditorFieldView.cpp
  LevelEditorItemLogic.cpp
  LevelEditorLevelWriter.cpp
  LevelEditorLoadLevel.cpp
  LevelEditorLogic.cpp
  LevelEditorLvlSettingPanelLogic.cpp
  LevelEditorPlanetTemplateLogic.cpp
  LevelEditorPointerDrag.cpp
  LevelEditorScene.cpp
  LevelEditorUtils.cpp
)
