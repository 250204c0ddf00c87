# Bank, buy dialogs and offers.
list(APPEND WORLDMAP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BankDialogModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BankItemLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuyAlienDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuyDialogParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuyEnergyDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuyLifeDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NoAdsOfferLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfferPanelParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopDialogsSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopScreenLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StarterPackLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimedOfferDialogLogic.cpp
)
