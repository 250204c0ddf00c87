# tests of core/data: list(APPEND CORE_TESTS ...)
list(APPEND CORE_TESTS
  BalanceManagerTest.cpp
  RealTimeTimerTest.cpp
  ResourceManagerTest.cpp
  UtilsTest.cpp
)
