# sources of services/statistics: list(APPEND SERVICES_SOURCES ...)
list(APPEND SERVICES_SOURCES
  ProgressAnalyticsManager.cpp
  StatisticsManager.cpp
)
