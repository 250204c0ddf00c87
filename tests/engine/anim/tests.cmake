# tests of engine/anim
