# tests of core/save: list(APPEND CORE_TESTS ...)
list(APPEND CORE_TESTS
  UserDataManagerTest.cpp
  UserDataMigrationTest.cpp
  UserDataManagerLevelsTest.cpp
  UserDataManagerResourcesTest.cpp
  TutorialStageTableTest.cpp
  WorldTablesTest.cpp)
