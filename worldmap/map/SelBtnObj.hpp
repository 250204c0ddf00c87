#pragma once

#include "core/save/SaveEnums.hpp"
#include "core/data/Utils.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>

class ChestBtnLogic;
class ChestRewardLogic;
class LevelBtnLogic;
class LevelPathLogic;
class SelectorObjLogic;

/// One button slot on a world page: a level button or a chest. It hands taps and unlock
/// effects to its level button, or for a chest slot to its chest.
class SelBtnObj final : public engine::Component {
public:
    using ChestState = ChestRewardLogicEnums::ChestState;

    int _buttonIndex = -1;
    /// The level number; -1 until set up and for a chest slot.
    int _levelIndex = -1;
    engine::Ref<LevelPathLogic> _levelPathLogic;
    /// The content position that brings this slot to the middle of the view.
    engine::Vec3 _globalPosition{};
    Utils::LevelState _selBtnObjState = Utils::LevelState::Lock;
    engine::Ref<LevelBtnLogic> _levelBtnLogic;
    Utils::LevelType _levelType = Utils::LevelType::Level;
    engine::Ref<SelectorObjLogic> _page;

    // ---- chest slot (from the template) ----
    /// Chest id (Utils::Chests value); -1 for a level slot.
    int _chestId = -1;
    engine::Ref<engine::Entity> ChestDownObj; ///< target of key and star flights
    engine::Ref<ChestBtnLogic> _chestBtnLogic;
    engine::Ref<ChestRewardLogic> _chestRewardLogic;

    /// Stores index, level and path piece, computes `_globalPosition` and sets up the level
    /// button or the chest; the state shown becomes `_selBtnObjState`.
    void InitSelBtnObj(int btnInd, Utils::LevelType lvlType, SelectorObjLogic& page, LevelPathLogic* pathPiece,
                       int lvlInd);
    /// The slot's tap.
    void SelBtnClickHandler();
    /// Plays the unlock effect; the callback receives -1 when isCheat, else the level number
    /// (level slot) or the button index (chest slot).
    void StartUnlockEffect(std::function<void(int)> callback, bool isCheat);

    bool IsLevelSlot() const {
        return _levelType == Utils::LevelType::Level || _levelType == Utils::LevelType::OpenSpaceLevel;
    }
    bool IsChestSlot() const { return _levelType == Utils::LevelType::ChestReward; }
    /// The slot state of a chest state: Lock → Lock, Close/NeedOpen → Open, Opened/Open → Complete.
    static Utils::LevelState ChestSlotState(ChestState state);
};
