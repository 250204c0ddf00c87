# sources of core/hud: list(APPEND CORE_SOURCES ...)
list(APPEND CORE_SOURCES
  AddItemAnimLogic.cpp
  AddItemCntLogic.cpp
  CoinsPanelLogic.cpp
  EnergyPanelLogic.cpp
  FlyRequestQueue.cpp
  LifePanelCntLogic.cpp
  LifePanelLogic.cpp
  LifePartLogic.cpp
  MoveItemManager.cpp
  MoveItemObject.cpp
  SetUserSkin.cpp
  UserSkinManager.cpp
)
