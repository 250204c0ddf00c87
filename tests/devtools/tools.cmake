# sources of tests/devtools: list(APPEND DEVTOOLS_TESTS ...)
list(APPEND DEVTOOLS_TESTS LevelFileToolsTest.cpp)
list(APPEND DEVTOOLS_TESTS CheatsPanelTest.cpp)
list(APPEND DEVTOOLS_TESTS LevelBatchTest.cpp)
