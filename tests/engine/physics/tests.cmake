# tests of engine/physics
