# sources of level/format: list(APPEND LEVEL_SOURCES ...)
list(APPEND LEVEL_SOURCES
  LevelFileReader.cpp
  LevelFileValidator.cpp
)
