#pragma once

#include "core/data/Utils.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {
class Animator;
class Text;
} // namespace engine
class LevelBtnStarPanelLogic;
class LevelPathLogic;
class SelBtnObj;

/// A level button on the map: number, state look (locked, being opened, playable, won), the
/// key picture of an open-space level, the tap that starts the level and the unlock effect.
class LevelBtnLogic final : public engine::Component {
public:
    Utils::LevelState _state = Utils::LevelState::Lock;
    int _levelindex = -1;
    Utils::LevelType _levelType = Utils::LevelType::Level;
    engine::Ref<SelBtnObj> _selBtnObj;
    engine::Ref<LevelPathLogic> _levelPathLogic;
    // From the button template.
    engine::Ref<LevelBtnStarPanelLogic> _levelBtnStarPanelLogic;
    engine::Ref<engine::Text> _levelNumLbl;
    engine::Ref<engine::Animator> _levelBtnAnimator;
    engine::Ref<engine::Entity> _levelLockObj;
    engine::Ref<engine::Entity> _levelBtnObj;
    engine::Ref<engine::Entity> _emptyKeyItemObj;
    engine::Ref<engine::Entity> _collectKeyItemObj;

    /// Whether the level's shipped file or its override in the app-data folder exists.
    static bool LevelFileExists(int levelIndex);

    /// Sets the button up from the save; returns the level's saved state.
    Utils::LevelState InitLevelBtnObj(int lvlInd, Utils::LevelType lvlType, LevelPathLogic* levelPathLogic,
                                      SelBtnObj& selBtnObj);
    /// Records the state and shows its look.
    void SetBtnState(Utils::LevelState newState);
    void SetLevelNumber();
    /// Shows the found-key picture when any key of the level has been found.
    void UpdateKeyItemState();
    /// The tap: writes the level to start, clears the try and opens the level-start dialog.
    /// Only a playable button (`Open` or `Complete`) whose level file exists reacts.
    void PlayLvlBtnClick();
    /// Starts the unlock effect routine.
    void StartUnlockEffect(std::function<void(int)> callback, bool isCheat);

private:
    engine::Routine CoroutineEffectOpenedLvlBtn(std::function<void(int)> callback, bool isCheat);
};
