# The level file: its reader, its validator and the tags its rows use.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LevelFileValidator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelFileReader.cpp
)
