# sources of tests/devtools: list(APPEND DEVTOOLS_TESTS ...)
list(APPEND DEVTOOLS_TESTS LevelFileToolsTest.cpp)
