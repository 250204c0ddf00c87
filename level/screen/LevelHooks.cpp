#include "level/screen/LevelHooks.hpp"

LevelHooks& LevelHooks::Get() {
    static LevelHooks hooks;
    return hooks;
}

void LevelHooks::Reset() { Get() = LevelHooks{}; }
