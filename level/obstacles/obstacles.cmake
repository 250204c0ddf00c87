# Moving, net, crystal and lightning obstacles, their kill effect and templates.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Obstacle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleMrGreenLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleTulipLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleNetLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleCrystalLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleLightningCntLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleLightningObjLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleKillerSkillLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObstacleTemplates.cpp
)
