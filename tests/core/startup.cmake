# tests of core/startup: list(APPEND CORE_TESTS ...)
