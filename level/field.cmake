# sources of level/field (field builder, object window and pool, borders, field templates)
list(APPEND LEVEL_SOURCES
  CreateGameField.cpp
  CreateGameFieldRows.cpp
  CreateGameFieldWindow.cpp
  CreateGameFieldPool.cpp
  CreateGameFieldAsteroids.cpp
  CreateGameFieldCheckpoints.cpp
  AsteroidCntLogic.cpp
  AsteroidObjectLogic.cpp
  PlanetCntLogic.cpp
  BorderCntLogic.cpp
  BorderObjectLogic.cpp
  FieldTemplates.cpp
)
