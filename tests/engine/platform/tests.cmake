# tests of engine/platform
list(APPEND ENGINE_TEST_SOURCES
  platform/AppendedFileTest.cpp
  platform/AudioTest.cpp
  platform/DesktopNotifierTest.cpp
  platform/EventFileTest.cpp
  platform/HttpTest.cpp
  platform/LocalAdsClientTest.cpp
  platform/LocalAnalyticsClientsTest.cpp
  platform/LocalNotificationSchedulerTest.cpp
  platform/LocalRemoteConfigClientTest.cpp
  platform/LocalReviewClientTest.cpp
  platform/MainThreadTest.cpp
  platform/Md5Test.cpp
  platform/NetworkTest.cpp
  platform/ProcessTest.cpp
  platform/ShellTest.cpp
  platform/SystemInfoTest.cpp
)
