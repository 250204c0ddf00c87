# sources of level/obstacles (moving, net, crystal and lightning obstacles and their kill effect)
list(APPEND LEVEL_SOURCES
  ObstacleEffects.cpp
  ObstacleMrGreenLogic.cpp
  ObstacleTulipLogic.cpp
  ObstacleNetLogic.cpp
  ObstacleCrystalLogic.cpp
  ObstacleLightningCntLogic.cpp
  ObstacleLightningObjLogic.cpp
  ObstacleKillerSkillLogic.cpp
  ObstacleTemplates.cpp
  ObstacleHooks.cpp
)
