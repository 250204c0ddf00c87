# tests of core/hud: list(APPEND CORE_TESTS ...)
list(APPEND CORE_TESTS
  HudTestSupport.hpp
  CoinsPanelLogicTest.cpp
  EnergyPanelLogicTest.cpp
  LifePanelLogicTest.cpp
  MoveItemObjectTest.cpp
  UserSkinManagerTest.cpp
  AddItemCntLogicTest.cpp
)
