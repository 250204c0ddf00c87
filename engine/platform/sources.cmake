# sources of engine/platform
target_sources(engine PRIVATE
  platform/Audio.cpp
  platform/Clients.cpp
  platform/EventFile.cpp
  platform/Http.cpp
  platform/IAppAnalyticsClient.cpp
  platform/IEngineAnalyticsClient.cpp
  platform/IProgressAnalyticsClient.cpp
  platform/LocalAdsClient.cpp
  platform/LocalAppAnalyticsClient.cpp
  platform/LocalAppEventsClient.cpp
  platform/LocalEngineAnalyticsClient.cpp
  platform/LocalProgressAnalyticsClient.cpp
  platform/LocalNotificationScheduler.cpp
  platform/LocalRemoteConfigClient.cpp
  platform/LocalReviewClient.cpp
  platform/MainThread.cpp
  platform/Md5.cpp
  platform/Network.cpp
  platform/Process.cpp
  platform/Shell.cpp
  platform/SoundPool.cpp
  platform/SystemInfo.cpp
)
