# Tests of the bank, buy dialogs and offers.
list(APPEND WORLDMAP_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/BankDialogModuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimedOfferTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuyDialogsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelShopTest.cpp
)
