# Alien tiles, the alien skills in the level and the rewind.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AlienItemLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlowMobiusSkillLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlienItemSetActualType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddFreeAlienAnimLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlienSkillLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MagnittoSkillLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlchemistSkillLogic.cpp
)
