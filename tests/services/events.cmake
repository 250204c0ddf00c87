# tests of the event gateway's channels and the remote configuration: list(APPEND SERVICES_TESTS ...)
list(APPEND SERVICES_TESTS
  StatisticsManagerChannelsTest.cpp
  RemoteConfigManagerTest.cpp
)
