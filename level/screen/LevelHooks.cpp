/*
 * Fills the shared set of hooks with defaults that do nothing, log a warning or answer at once, so
 * a hook can be called before the game has put its own function in its slot.
 */
#include "level/screen/LevelHooks.hpp"

#include "engine/Log.hpp"

LevelHooks::LevelHooks()
    : tutorialBringsPlayerIn([](CreateGameField&) { return false; }),
      openHintDialog([](std::function<void()> onClose, int) {
          if (onClose) onClose();
      }),
      openBankDialog([](Obj*, std::function<void(bool)> callback) {
          engine::Log::Warning("GameScreen: no bank dialog in this build");
          // It answers as a bank closed without coins, so a caller waiting for it wakes again.
          if (callback) callback(false);
      }),
      closeBankDialog([](Obj*) {}), openEnergyDialog([](Obj*, std::function<void()>) {
          engine::Log::Warning("GameScreen: no energy dialog in this build");
      }),
      openBuyLifeDialog([](Obj*) { engine::Log::Warning("GameScreen: no lives dialog in this build"); }),
      openDiaryDialog([](Obj*) { engine::Log::Warning("GameScreen: no diary in this build"); }),
      dailyQuestCompleteGoal([](DailyQuestManagerEnums::TaskType, int, int) {}) {}

LevelHooks& LevelHooks::Get() {
    static LevelHooks hooks;
    return hooks;
}

// Assigns a fresh set over the shared object, so references from Get stay good while installed
// functions are dropped.
void LevelHooks::Reset() { Get() = LevelHooks{}; }
