# sources of level/aliens (alien tiles, alien skills in the level, the rewind)
list(APPEND LEVEL_SOURCES
  AlienItemLogic.cpp
  AlienItemSetActualType.cpp
  AddFreeAlienAnimLogic.cpp
  AlienSkillLogic.cpp
  TimeBody.cpp
  SlowMobiusSkillLogic.cpp
  MagnittoSkillLogic.cpp
  AlchemistSkillLogic.cpp
)
