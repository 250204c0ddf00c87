# sources of core/save: list(APPEND CORE_SOURCES ...)
list(APPEND CORE_SOURCES
  SafePrefs.cpp
  TutorialStageTable.cpp
  WorldTables.cpp
  UserDataManager.cpp
  UserDataManagerMigration.cpp
  UserDataManagerLevels.cpp
  UserDataManagerResources.cpp)
