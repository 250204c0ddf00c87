# sources of engine/platform
target_sources(engine PRIVATE
  platform/Audio.cpp
  platform/Clients.cpp
  platform/DesktopNotifier.cpp
  platform/AppendedFile.cpp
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
# Reminders reach the desktop's notification service over D-Bus when its library is there;
# without it they are only recorded.
pkg_check_modules(DBUS QUIET IMPORTED_TARGET dbus-1)
if(DBUS_FOUND)
  target_compile_definitions(engine PRIVATE ORBITRUN_HAVE_DBUS=1)
  target_link_libraries(engine PRIVATE PkgConfig::DBUS)
endif()
target_link_libraries(engine PRIVATE ${CMAKE_DL_LIBS})
