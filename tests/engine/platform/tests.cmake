# tests of engine/platform
