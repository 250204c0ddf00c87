# tests of the reminders, the chat reports, the crash log and the store review: list(APPEND SERVICES_TESTS ...)
list(APPEND SERVICES_TESTS
  CrashLogReporterTest.cpp
  ExternalServiceManagerTest.cpp
  NotificationManagerTest.cpp
  TelegramHelperTest.cpp
)
