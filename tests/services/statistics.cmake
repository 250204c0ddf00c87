# tests of services/statistics: list(APPEND SERVICES_TESTS ...)
list(APPEND SERVICES_TESTS StatisticsManagerTest.cpp)
