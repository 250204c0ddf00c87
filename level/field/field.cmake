# The field builder and its parts, field templates, borders, planet containers and asteroid fields.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldPlanets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldObstacles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldAsteroids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CreateGameFieldCheckpoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AsteroidCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AsteroidObjectLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanetCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContainerGetPosition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BorderCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BorderObjectLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldTemplates.cpp
)
