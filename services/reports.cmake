# sources of the chat reports, the crash log and the store review: list(APPEND SERVICES_SOURCES ...)
list(APPEND SERVICES_SOURCES
  CrashLogReporter.cpp
  ExternalServiceManager.cpp
  TelegramHelper.cpp
)
