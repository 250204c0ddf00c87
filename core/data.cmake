# sources of core/data: list(APPEND CORE_SOURCES ...)
list(APPEND CORE_SOURCES
  BalanceManager.cpp
  RealTimeTimer.cpp
  ResourceManager.cpp
  Utils.cpp
)
