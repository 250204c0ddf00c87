# sources of the ads: list(APPEND SERVICES_SOURCES ...)
list(APPEND SERVICES_SOURCES
  AdsBtnLogic.cpp
  BuyButtonLayout.cpp
  GiftBtnVisualLogic.cpp
  PriceBtnLogic.cpp
)
