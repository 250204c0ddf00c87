# tests of engine/ui
