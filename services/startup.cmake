list(APPEND SERVICES_SOURCES
  AdNetworkManager.cpp
  NotificationManager.cpp
  RemoteConfigManager.cpp
  ServiceHooks.cpp
)
