#pragma once

#include "core/data/Utils.hpp"

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>

class ChestRewardLogic;
class LevelPathLogic;
class SelBtnObj;

/// The chest variant of a map button: the slot state of its chest, its path piece and its
/// unlock effect.
class ChestBtnLogic : public engine::Component {
public:
    engine::Ref<ChestRewardLogic> _chestRewardLogic;
    engine::Ref<LevelPathLogic> _levelPathLogic;
    Utils::Chests _chestId = Utils::Chests::Chest_01;
    engine::Ref<SelBtnObj> _selBtnObj;

    /// Stores the three, shows the saved chest and returns its slot state.
    Utils::LevelState InitChestBtnObj(Utils::Chests chestId, LevelPathLogic* levelPathLogic, SelBtnObj& selBtnObj);
    /// Starts CoroutineEffectUnlockChestRewardBtn.
    void StartUnlockEffect(std::function<void(int)> callback, bool isCheat);

private:
    engine::Routine CoroutineEffectUnlockChestRewardBtn(std::function<void(int)> callback, bool isCheat);
};
