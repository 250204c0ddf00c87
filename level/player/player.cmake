# The player: flight, contacts and its template.
list(APPEND LEVEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PlayerGameLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerGameLogicContacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerTemplate.cpp
)
