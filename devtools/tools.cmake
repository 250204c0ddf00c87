# sources of devtools/tools: list(APPEND DEVTOOLS_SOURCES ...)
