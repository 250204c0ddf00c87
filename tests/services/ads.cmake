# tests of the ads: list(APPEND SERVICES_TESTS ...)
list(APPEND SERVICES_TESTS
  AdNetworkManagerTest.cpp
  AdsBtnLogicTest.cpp
)
